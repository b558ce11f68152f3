#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>

class CTexture;

// Textures by the hash of their file name, each decoded once until Release.
class CTextureManager
{
public:
    // The cached texture, else a new "Texture" from the factory loaded with
    // the name; empty (and nothing cached) when it cannot be loaded.
    std::shared_ptr<CTexture> FindTexture(const std::string& name);
    // Forgets every texture; those still held elsewhere stay alive.
    void Release();

private:
    std::unordered_map<uint32_t, std::shared_ptr<CTexture>> m_textures;
};

extern CTextureManager g_textureManager;
