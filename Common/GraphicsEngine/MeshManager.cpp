/*
 * Hands out copies of model trees from a cache keyed by a hash of the file name, and can read a
 * batch of models ahead on worker threads. The workers only read documents; FindMesh builds each
 * tree on its caller's thread, from the current warm-up's reading if there is one and straight
 * from the file otherwise. The manager holds a bare pointer to the warm-up's state, which the
 * state clears when it is destroyed.
 */
#include "GraphicsEngine/MeshManager.h"

#include <libxml/parser.h>

#include <optional>

#include "EventSystem/StringHash.h"
#include "GraphicsEngine/ColladaLoader.h"
#include "GraphicsEngine/SceneNode.h"
#include "Utility/Paths.h"
#include "Utility/ReadAhead.h"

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
    // The lambda owns its copies of the names and paths, because the workers may still use them
    // after the caller's list is gone.
    State(CMeshManager& manager, const std::vector<std::string>& files)
        : manager(manager), readings(files, kMaxPreloadWorkers, [files, paths = DataFiles(files)](size_t i) {
              return CColladaMeshLoader::Read(files[i], paths[i]);
          })
    {
    }
    ~State()
    {
        // Assigning a new warm-up over an old one destroys the old state when m_warmup already
        // points at the new one, which must then stay.
        if (manager.m_warmup == this)
            manager.m_warmup = nullptr;
    }

    // Resolved on the caller's thread.
    static std::vector<std::string> DataFiles(const std::vector<std::string>& files)
    {
        std::vector<std::string> paths;
        for (const std::string& file : files)
            paths.push_back(DataFile(file));
        return paths;
    }

    CMeshManager& manager;
    ReadAhead<CColladaMeshLoader::Reading> readings;
};

CMeshManager::Warmup::Warmup(std::unique_ptr<State> state) : m_state(std::move(state)) {}
CMeshManager::Warmup::Warmup(Warmup&&) noexcept = default;
CMeshManager::Warmup& CMeshManager::Warmup::operator=(Warmup&&) noexcept = default;
CMeshManager::Warmup::~Warmup() = default;

CMeshManager::Warmup CMeshManager::StartPreload(const std::vector<std::string>& files)
{
    // libxml2 sets up its globals once, on this thread, before any worker
    // makes a parser.
    xmlInitParser();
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
    // The loaded tree itself stays in the cache; even the first caller gets a copy, so its changes
    // to nodes or materials do not reach later copies.
    m_meshes.emplace(key, tree);
    return Copy(tree);
}

std::shared_ptr<CSceneNode> CMeshManager::LoadModel(const std::string& file)
{
    CColladaMeshLoader loader;
    std::optional<CColladaMeshLoader::Reading> reading;
    if (m_warmup)
        reading = m_warmup->readings.Take(file);
    if (!reading)
        return loader.Load(file);
    // Built here: the tree asks the texture cache for its images.
    return loader.Load(file, *reading);
}

void CMeshManager::Clear() { m_meshes.clear(); }
