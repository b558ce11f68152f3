#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CTexture;

// Textures by the hash of their file name, each decoded once until Release.
class CTextureManager
{
public:
    // The cached texture, else a new "Texture" from the factory loaded with
    // the name; empty (and nothing cached) when it cannot be loaded.
    std::shared_ptr<CTexture> FindTexture(const std::string& name);
    // FindTexture of each name in turn, the cache filling in that order,
    // with the decoding of names not yet cached spread over worker threads.
    void Preload(const std::vector<std::string>& names);

    // A Preload in two steps, so the decoding overlaps other loading: the
    // workers start at once, Finish fills the cache in request order (a
    // name cached meanwhile keeps that texture). A FindTexture meanwhile of
    // a name still to come uses the warm-up's decoding of it instead of
    // decoding it a second time. Dropped unfinished, it stops its workers
    // and caches nothing.
    class Warmup
    {
    public:
        Warmup(Warmup&&) noexcept;
        Warmup& operator=(Warmup&&) noexcept;
        ~Warmup();
        void Finish();

    private:
        friend class CTextureManager;
        struct State;
        explicit Warmup(std::unique_ptr<State> state);
        std::unique_ptr<State> m_state;
    };
    // The names in `ahead` (a model's or a font's images, say) are decoded
    // first, for a FindTexture before Finish; they are cached only then.
    Warmup StartPreload(std::vector<std::string> names, const std::vector<std::string>& ahead = {});
    // Forgets every texture; those still held elsewhere stay alive.
    void Release();

private:
    std::shared_ptr<CTexture> LoadInto(const std::string& name, std::shared_ptr<CTexture> texture);

    std::unordered_map<uint32_t, std::shared_ptr<CTexture>> m_textures;
    Warmup::State* m_warmup = nullptr;  // the one under way, if any
};

extern CTextureManager g_textureManager;
