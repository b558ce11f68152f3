#pragma once
#include <condition_variable>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>

namespace Platform {
// Work posted to one thread and run when that thread runs its loop; the
// audio queues deliver their buffer callbacks this way. Kept apart from
// RunLoop, the game's main loop.
class ThreadLoop
{
public:
    // The calling thread's loop, made on first use. Shared so a queue or a
    // waker may outlive the thread; work posted after that never runs.
    static std::shared_ptr<ThreadLoop> Current();

    // Thread-safe.
    void Post(std::function<void()> work);
    // Runs posted work, oldest first, until the monotonic time is up or
    // Wake; 0 runs what is already posted and returns. A Wake that comes
    // while the loop is not running ends the next run at once.
    void RunFor(double seconds);
    // Thread-safe.
    void Wake();

private:
    std::mutex m_mutex;
    std::condition_variable m_posted;
    std::deque<std::function<void()>> m_work;
    bool m_woken = false;
};
}  // namespace Platform
