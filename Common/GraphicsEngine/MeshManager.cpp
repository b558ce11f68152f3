#include "GraphicsEngine/MeshManager.h"

#include <libxml/parser.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <optional>
#include <thread>

#include "EventSystem/StringHash.h"
#include "GraphicsEngine/ColladaLoader.h"
#include "GraphicsEngine/SceneNode.h"
#include "Utility/Paths.h"

CMeshManager g_meshManager;

namespace {
// The texture warm-up has its own workers; the models are few and small.
constexpr unsigned kMaxPreloadWorkers = 3;

std::shared_ptr<CSceneNode> Copy(const std::shared_ptr<CSceneNode>& tree)
{
    std::shared_ptr<CSceneNode> copy = tree->Clone();
    tree->CloneChildren(copy);
    return copy;
}
}  // namespace

struct CMeshManager::Warmup::State
{
    struct Job
    {
        std::string file;
        std::string path;  // resolved on the caller's thread
        std::optional<CColladaMeshLoader::Reading> reading;
        bool taken = false;
    };

    State(CMeshManager& manager, const std::vector<std::string>& files) : manager(manager)
    {
        for (const std::string& file : files)
            jobs.push_back({file, DataFile(file), std::nullopt, false});
        // libxml2 sets up its globals once, on this thread, before any
        // worker makes a parser.
        xmlInitParser();
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        const size_t count = std::min<size_t>({jobs.size(), cores, kMaxPreloadWorkers});
        for (size_t i = 0; i < count; ++i)
            workers.emplace_back([this] { Work(); });
    }
    ~State()
    {
        stop = true;
        workers.clear();  // joins
        if (manager.m_warmup == this)
            manager.m_warmup = nullptr;
    }

    void Work()
    {
        for (size_t i = next++; i < jobs.size() && !stop; i = next++) {
            CColladaMeshLoader::Reading reading = CColladaMeshLoader::Read(jobs[i].file, jobs[i].path);
            std::lock_guard lock(mutex);
            jobs[i].reading = std::move(reading);
            done.notify_all();
        }
    }

    // The job of a file not yet built, if the warm-up has one.
    Job* Find(const std::string& file)
    {
        for (Job& job : jobs)
            if (!job.taken && job.file == file)
                return &job;
        return nullptr;
    }

    CMeshManager& manager;
    std::deque<Job> jobs;
    std::mutex mutex;
    std::condition_variable done;
    std::atomic<size_t> next = 0;
    std::atomic<bool> stop = false;
    std::vector<std::jthread> workers;  // last: joined before the rest goes
};

CMeshManager::Warmup::Warmup(std::unique_ptr<State> state) : m_state(std::move(state)) {}
CMeshManager::Warmup::Warmup(Warmup&&) noexcept = default;
CMeshManager::Warmup& CMeshManager::Warmup::operator=(Warmup&&) noexcept = default;
CMeshManager::Warmup::~Warmup() = default;

CMeshManager::Warmup CMeshManager::StartPreload(const std::vector<std::string>& files)
{
    auto state = std::make_unique<Warmup::State>(*this, files);
    m_warmup = state.get();
    return Warmup(std::move(state));
}

std::shared_ptr<CSceneNode> CMeshManager::FindMesh(const std::string& file)
{
    const uint32_t key = StringHash(file);
    if (auto found = m_meshes.find(key); found != m_meshes.end())
        return Copy(found->second);

    std::shared_ptr<CSceneNode> tree = LoadModel(file);
    if (!tree)
        return nullptr;
    m_meshes.emplace(key, tree);
    return Copy(tree);
}

std::shared_ptr<CSceneNode> CMeshManager::LoadModel(const std::string& file)
{
    CColladaMeshLoader loader;
    Warmup::State::Job* job = m_warmup ? m_warmup->Find(file) : nullptr;
    if (!job)
        return loader.Load(file);
    std::optional<CColladaMeshLoader::Reading> reading;
    {
        std::unique_lock lock(m_warmup->mutex);
        m_warmup->done.wait(lock, [job] { return job->reading.has_value(); });
        job->taken = true;
        reading = std::move(job->reading);
        job->reading.reset();
    }
    // Built here: the tree asks the texture cache for its images.
    return loader.Load(file, *reading);
}

void CMeshManager::Clear() { m_meshes.clear(); }
