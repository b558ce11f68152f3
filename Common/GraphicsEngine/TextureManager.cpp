#include "GraphicsEngine/TextureManager.h"

#include <algorithm>
#include <atomic>
#include <future>
#include <semaphore>
#include <thread>
#include <unordered_set>

#include "EventSystem/StringHash.h"
#include "GraphicsEngine/Texture.h"
#include "Utility/Factory.h"

CTextureManager g_textureManager;

namespace {
// Decoding is bound by memory and the rasteriser's own threads: a few workers suffice.
constexpr unsigned kMaxPreloadWorkers = 2;
}  // namespace

std::shared_ptr<CTexture> CTextureManager::FindTexture(const std::string& name)
{
    uint32_t key = StringHash(name);
    if (auto found = m_textures.find(key); found != m_textures.end())
        return found->second;
    return LoadInto(name, g_factory.CreateClass<CTexture>("Texture"));
}

std::shared_ptr<CTexture> CTextureManager::LoadInto(const std::string& name, std::shared_ptr<CTexture> texture)
{
    if (!texture)
        return nullptr;
    // A failed load is not remembered, so the next request tries again.
    if (!texture->Load(name))
        return nullptr;
    m_textures.emplace(StringHash(name), texture);
    return texture;
}

void CTextureManager::Preload(const std::vector<std::string>& names)
{
    // The first request of each name not cached yet gets its texture made now
    // (the factory is not thread-safe) and prepared by a worker.
    struct Job
    {
        size_t request;
        std::shared_ptr<CTexture> texture;
        std::promise<void> prepared;
    };
    std::vector<Job> jobs;
    std::unordered_set<uint32_t> seen;
    for (size_t i = 0; i < names.size(); ++i) {
        const uint32_t key = StringHash(names[i]);
        if (m_textures.count(key) || !seen.insert(key).second)
            continue;
        if (std::shared_ptr<CTexture> texture = g_factory.CreateClass<CTexture>("Texture"))
            jobs.push_back(Job{i, std::move(texture), {}});
    }
    std::vector<std::future<void>> done;
    done.reserve(jobs.size());
    for (Job& job : jobs)
        done.push_back(job.prepared.get_future());

    // Workers take the jobs in request order, so the next one to load is
    // always the next one to finish; at most one decoded image per worker
    // waits for its upload, which bounds the memory the warm-up holds.
    const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
    const size_t workerCount = std::min<size_t>({jobs.size(), cores, kMaxPreloadWorkers});
    std::counting_semaphore<> slots(static_cast<std::ptrdiff_t>(std::max<size_t>(workerCount, 1)));
    std::atomic<size_t> next{0};
    auto work = [&] {
        while (true) {
            slots.acquire();
            const size_t j = next.fetch_add(1);
            if (j >= jobs.size()) {
                slots.release();
                return;
            }
            try {
                jobs[j].texture->Prepare(names[jobs[j].request]);
            } catch (...) {
                // Load does the whole work again on this thread and fails there.
            }
            jobs[j].prepared.set_value();
        }
    };
    std::vector<std::jthread> workers;
    for (size_t w = 0; w < workerCount; ++w)
        workers.emplace_back(work);
    if (workers.empty())
        work();
    // Should an upload throw, the workers stop at once and are joined.
    struct StopWorkers
    {
        std::atomic<size_t>& next;
        std::counting_semaphore<>& slots;
        size_t end, count;
        ~StopWorkers()
        {
            next.store(end);
            slots.release(static_cast<std::ptrdiff_t>(count));
        }
    } stop{next, slots, jobs.size(), workerCount};

    size_t nextJob = 0;
    for (size_t i = 0; i < names.size(); ++i) {
        if (nextJob < jobs.size() && jobs[nextJob].request == i) {
            done[nextJob].wait();
            LoadInto(names[i], std::move(jobs[nextJob].texture));
            slots.release();
            ++nextJob;
        } else {
            FindTexture(names[i]);
        }
    }
}

void CTextureManager::Release() { m_textures.clear(); }
