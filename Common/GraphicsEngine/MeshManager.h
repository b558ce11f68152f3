#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

class CSceneNode;

// Model trees by the hash of their file name, loaded once. Callers always
// get a fresh copy whose meshes share the cached vertex data but own their
// materials.
class CMeshManager
{
public:
    // A copy of the model in the resource folder; empty (and nothing cached)
    // when it cannot be loaded, so a later call tries again.
    std::shared_ptr<CSceneNode> FindMesh(const std::string& file);
    // Forgets every model; only for the shutdown.
    void Clear();

private:
    std::unordered_map<uint32_t, std::shared_ptr<CSceneNode>> m_meshes;
};

extern CMeshManager g_meshManager;
