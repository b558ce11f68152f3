#include "GraphicsEngine/MeshManager.h"

#include "EventSystem/StringHash.h"
#include "GraphicsEngine/ColladaLoader.h"
#include "GraphicsEngine/SceneNode.h"

CMeshManager g_meshManager;

namespace {
std::shared_ptr<CSceneNode> Copy(const std::shared_ptr<CSceneNode>& tree)
{
    std::shared_ptr<CSceneNode> copy = tree->Clone();
    tree->CloneChildren(copy);
    return copy;
}
}  // namespace

std::shared_ptr<CSceneNode> CMeshManager::FindMesh(const std::string& file)
{
    const uint32_t key = StringHash(file);
    if (auto found = m_meshes.find(key); found != m_meshes.end())
        return Copy(found->second);

    CColladaMeshLoader loader;
    std::shared_ptr<CSceneNode> tree = loader.Load(file);
    if (!tree)
        return nullptr;
    m_meshes.emplace(key, tree);
    return Copy(tree);
}

void CMeshManager::Clear() { m_meshes.clear(); }
