#include "GraphicsEngine/TextureManager.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <future>
#include <semaphore>
#include <thread>
#include <unordered_map>
#include <unordered_set>

#include "EventSystem/StringHash.h"
#include "GraphicsEngine/Texture.h"
#include "Utility/Factory.h"

CTextureManager g_textureManager;

namespace {
// Workers besides the GL thread; llvmpipe's own threads idle while we load.
constexpr unsigned kMaxPreloadWorkers = 6;
// Decoded images waiting for their upload: the game's whole list (a few MiB,
// less than the first frame adds), so decoding never waits for the uploads;
// still a bound on the memory a longer list could hold.
constexpr unsigned kMaxDecodedAhead = 24;
}  // namespace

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

// A warm-up under way: its jobs, the workers decoding them and what bounds
// the decoded images waiting for their upload.
struct CTextureManager::Warmup::State
{
    enum Owner : int { kNobody, kWorker, kCaller };
    static constexpr size_t kNotListed = SIZE_MAX;  // decoded ahead, cached only when asked for
    struct Job
    {
        size_t request = 0;  // index in names, or kNotListed
        std::string name;
        uint32_t key = 0;
        std::shared_ptr<CTexture> texture;
        std::promise<void> prepared;
        std::future<void> done;
        std::atomic<int> owner{kNobody};
        bool holdsSlot = false;  // a decoded image counted against the bound
    };

    State(CTextureManager& owner, std::vector<std::string> requested, const std::vector<std::string>& ahead)
        : cache(owner), names(std::move(requested))
    {
        // The first request of each name not cached yet gets its texture made
        // now (the factory is not thread-safe) and prepared by a worker; the
        // names asked for before the list's come first.
        std::unordered_map<uint32_t, size_t> firstRequest;
        for (size_t i = 0; i < names.size(); ++i)
            firstRequest.emplace(StringHash(names[i]), i);
        std::unordered_set<uint32_t> seen;
        for (const std::string& name : ahead) {
            const uint32_t key = StringHash(name);
            const auto listed = firstRequest.find(key);
            AddJob(listed == firstRequest.end() ? kNotListed : listed->second, name, key, seen);
        }
        aheadJobs = jobs.size();
        next.store(aheadJobs);
        for (size_t i = 0; i < names.size(); ++i)
            AddJob(i, names[i], StringHash(names[i]), seen);
        byRequest.assign(names.size(), nullptr);
        for (std::unique_ptr<Job>& job : jobs)
            if (job->request != kNotListed)
                byRequest[job->request] = job.get();
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        workerCount = std::min<size_t>({jobs.size(), cores, kMaxPreloadWorkers});
        for (size_t w = 0; w < workerCount; ++w)
            workers.emplace_back([this] { Work(); });
        cache.m_warmup = this;
    }

    void AddJob(size_t request, const std::string& name, uint32_t key, std::unordered_set<uint32_t>& seen)
    {
        if (cache.m_textures.count(key) || !seen.insert(key).second)
            return;
        if (std::shared_ptr<CTexture> texture = g_factory.CreateClass<CTexture>("Texture")) {
            Job& job = *jobs.emplace_back(std::make_unique<Job>());
            job.request = request;
            job.name = name;
            job.key = key;
            job.texture = std::move(texture);
            job.done = job.prepared.get_future();
        }
    }

    // Should an upload throw, or the warm-up go unfinished, the workers stop
    // at once and are joined.
    ~State()
    {
        if (cache.m_warmup == this)
            cache.m_warmup = nullptr;
        stopping.store(true);
        next.store(jobs.size());
        slots.release(static_cast<std::ptrdiff_t>(std::max<size_t>(workerCount, 1)));
    }

    // Workers decode the names asked for ahead first, then take the list's
    // jobs in request order, so the next one to load is always the next one
    // to finish; at most kMaxDecodedAhead of the list's decoded images wait
    // for their upload, which bounds the memory the warm-up holds (the few
    // decoded ahead are asked for before it finishes).
    void Work()
    {
        for (size_t j = nextAhead.fetch_add(1); j < aheadJobs && !stopping.load(); j = nextAhead.fetch_add(1))
            Prepare(*jobs[j], false);
        while (true) {
            slots.acquire();
            const size_t j = next.fetch_add(1);
            if (j >= jobs.size() || stopping.load()) {
                slots.release();
                return;
            }
            if (!Prepare(*jobs[j], true))
                slots.release();  // the cache's own thread took it
        }
    }

    bool Prepare(Job& job, bool holdsSlot)
    {
        int nobody = kNobody;
        if (!job.owner.compare_exchange_strong(nobody, kWorker))
            return false;
        job.holdsSlot = holdsSlot;
        try {
            job.texture->Prepare(job.name);
        } catch (...) {
            // Load does the whole work again on this thread and fails there.
        }
        job.prepared.set_value();
        return true;
    }

    // The texture of a request of this key that comes before the warm-up
    // reaches it (a model's texture): decoded by a worker, or about to be
    // decoded by the caller; empty when the warm-up has no job for it.
    std::shared_ptr<CTexture> Take(uint32_t key)
    {
        for (std::unique_ptr<Job>& entry : jobs) {
            Job& job = *entry;
            if (job.key != key || !job.texture)
                continue;
            int nobody = kNobody;
            if (!job.owner.compare_exchange_strong(nobody, kCaller))
                job.done.wait();
            ReleaseSlot(job);
            return std::move(job.texture);
        }
        return nullptr;
    }

    void ReleaseSlot(Job& job)
    {
        if (job.holdsSlot)
            slots.release();
        job.holdsSlot = false;
    }

    void Finish()
    {
        if (workers.empty())
            Work();
        // Names decoded ahead that nobody asked for, and the list does not
        // hold, are not cached: their images go first.
        for (std::unique_ptr<Job>& job : jobs) {
            if (job->request != kNotListed || !job->texture)
                continue;
            int nobody = kNobody;
            if (!job->owner.compare_exchange_strong(nobody, kCaller))
                job->done.wait();
            job->texture.reset();
            ReleaseSlot(*job);
        }
        for (size_t i = 0; i < names.size(); ++i) {
            Job* job = byRequest[i];
            if (job && job->texture) {
                job->done.wait();
                // Loaded meanwhile (under another name of its hash): the cache keeps that one.
                if (!cache.m_textures.count(job->key))
                    cache.LoadInto(names[i], std::move(job->texture));
                job->texture.reset();
                ReleaseSlot(*job);
            } else {
                // Taken by an earlier request: cached now, or failed and tried again.
                cache.FindTexture(names[i]);
            }
            byRequest[i] = nullptr;
        }
    }

    CTextureManager& cache;
    std::vector<std::string> names;
    std::vector<std::unique_ptr<Job>> jobs;
    std::vector<Job*> byRequest;  // the job of each first request of a name
    size_t aheadJobs = 0;
    size_t workerCount = 0;
    std::counting_semaphore<> slots{static_cast<std::ptrdiff_t>(kMaxDecodedAhead)};
    std::atomic<size_t> nextAhead{0};
    std::atomic<size_t> next{0};
    std::atomic<bool> stopping{false};
    std::vector<std::jthread> workers;  // last: joined before the rest goes
};

std::shared_ptr<CTexture> CTextureManager::FindTexture(const std::string& name)
{
    uint32_t key = StringHash(name);
    if (auto found = m_textures.find(key); found != m_textures.end())
        return found->second;
    if (m_warmup)
        if (std::shared_ptr<CTexture> texture = m_warmup->Take(key))
            return LoadInto(name, std::move(texture));
    return LoadInto(name, g_factory.CreateClass<CTexture>("Texture"));
}

CTextureManager::Warmup::Warmup(std::unique_ptr<State> state) : m_state(std::move(state)) {}
CTextureManager::Warmup::Warmup(Warmup&&) noexcept = default;
CTextureManager::Warmup& CTextureManager::Warmup::operator=(Warmup&&) noexcept = default;
CTextureManager::Warmup::~Warmup() = default;

void CTextureManager::Warmup::Finish()
{
    if (!m_state)
        return;
    std::unique_ptr<State> state = std::move(m_state);
    state->cache.m_warmup = nullptr;
    state->Finish();
}

CTextureManager::Warmup CTextureManager::StartPreload(std::vector<std::string> names,
                                                      const std::vector<std::string>& ahead)
{
    return Warmup(std::make_unique<Warmup::State>(*this, std::move(names), ahead));
}

void CTextureManager::Preload(const std::vector<std::string>& names) { StartPreload(names).Finish(); }

void CTextureManager::Release() { m_textures.clear(); }
