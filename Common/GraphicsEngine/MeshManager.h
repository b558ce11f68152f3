#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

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

    // Models about to be asked for, their documents read on worker threads
    // meanwhile. A FindMesh of one of them waits for its reading and builds
    // the tree from it on the calling thread: the console, the texture cache
    // and this cache see what a plain FindMesh gives, in the same order.
    // Dropped, it waits for the readings under way and forgets the rest.
    class Warmup
    {
    public:
        Warmup(Warmup&&) noexcept;
        Warmup& operator=(Warmup&&) noexcept;
        ~Warmup();

    private:
        friend class CMeshManager;
        struct State;
        explicit Warmup(std::unique_ptr<State> state);
        std::unique_ptr<State> m_state;
    };
    Warmup StartPreload(const std::vector<std::string>& files);

private:
    std::shared_ptr<CSceneNode> LoadModel(const std::string& file);

    std::unordered_map<uint32_t, std::shared_ptr<CSceneNode>> m_meshes;
    Warmup::State* m_warmup = nullptr;  // the one under way, if any
};

extern CMeshManager g_meshManager;
