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
    // Forgets every texture; those still held elsewhere stay alive.
    void Release();

private:
    std::shared_ptr<CTexture> LoadInto(const std::string& name, std::shared_ptr<CTexture> texture);

    std::unordered_map<uint32_t, std::shared_ptr<CTexture>> m_textures;
};

extern CTextureManager g_textureManager;
