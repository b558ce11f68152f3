/*
 * Keeps a queue of work per thread, filled from any thread and emptied by RunFor. One mutex guards
 * the queue and the wake flag, and the condition variable ends RunFor's wait when either changes.
 */
#include "Platform/ThreadLoop.h"

#include <chrono>
#include <cstdint>

namespace Platform {
std::shared_ptr<ThreadLoop> ThreadLoop::Current()
{
    thread_local std::shared_ptr<ThreadLoop> loop = std::make_shared<ThreadLoop>();
    return loop;
}

void ThreadLoop::Post(std::function<void()> work)
{
    {
        std::lock_guard lock(m_mutex);
        m_work.push_back(std::move(work));
    }
    m_posted.notify_one();
}

void ThreadLoop::Wake()
{
    {
        std::lock_guard lock(m_mutex);
        m_woken = true;
    }
    m_posted.notify_one();
}

void ThreadLoop::RunFor(double seconds)
{
    using Clock = std::chrono::steady_clock;
    const Clock::time_point end =
        Clock::now() + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
    std::unique_lock lock(m_mutex);
    // Work posted while a slice of 0 runs waits for the next run.
    size_t budget = seconds > 0.0 ? SIZE_MAX : m_work.size();
    for (;;) {
        // Checked before the queue, so a wake leaves the remaining work in order for the next run.
        // Clearing the flag makes each wake end one run.
        if (m_woken) {
            m_woken = false;
            return;
        }
        if (!m_work.empty() && budget > 0) {
            --budget;
            std::function<void()> work = std::move(m_work.front());
            m_work.pop_front();
            // Work runs without the lock, so it may post or wake.
            lock.unlock();
            work();
            // Destroys the captures while unlocked too, as their destructors may post.
            work = nullptr;
            lock.lock();
            continue;
        }
        if (seconds <= 0.0 || Clock::now() >= end)
            return;
        // A spurious wake-up is harmless: the loop checks everything again.
        m_posted.wait_until(lock, end);
    }
}
}  // namespace Platform
