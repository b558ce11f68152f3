#pragma once
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstddef>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

// Named items made on worker threads ahead of their use, in list order. The
// thread that uses them takes each result once, waiting for it if need be.
// Dropped, it waits for the items under way and never makes the rest.
template <typename Result>
class ReadAhead
{
public:
    // make(i) gives item i's result, on at most maxWorkers threads (fewer
    // with fewer cores or items).
    ReadAhead(std::vector<std::string> names, unsigned maxWorkers, std::function<Result(size_t)> make)
        : m_names(std::move(names)), m_results(m_names.size()), m_taken(m_names.size(), false),
          m_make(std::move(make))
    {
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        const size_t count = std::min<size_t>({m_names.size(), cores, maxWorkers});
        for (size_t i = 0; i < count; ++i)
            m_workers.emplace_back([this] { Work(); });
    }
    ~ReadAhead()
    {
        m_stop = true;
        m_workers.clear();  // joins
    }
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The result of the first item of this name not taken yet; none when
    // there is no such item.
    std::optional<Result> Take(const std::string& name)
    {
        for (size_t i = 0; i < m_names.size(); ++i) {
            if (m_taken[i] || m_names[i] != name)
                continue;
            m_taken[i] = true;
            std::unique_lock lock(m_mutex);
            m_done.wait(lock, [this, i] { return m_results[i].has_value(); });
            std::optional<Result> result = std::move(m_results[i]);
            m_results[i].reset();
            return result;
        }
        return std::nullopt;
    }

private:
    void Work()
    {
        for (size_t i = m_next++; i < m_names.size() && !m_stop; i = m_next++) {
            Result result = m_make(i);
            std::lock_guard lock(m_mutex);
            m_results[i] = std::move(result);
            m_done.notify_all();
        }
    }

    const std::vector<std::string> m_names;
    std::vector<std::optional<Result>> m_results;  // guarded by m_mutex
    std::vector<bool> m_taken;                     // only the taking thread's
    const std::function<Result(size_t)> m_make;
    std::mutex m_mutex;
    std::condition_variable m_done;
    std::atomic<size_t> m_next = 0;
    std::atomic<bool> m_stop = false;
    std::vector<std::jthread> m_workers;  // last: joined before the rest goes
};
