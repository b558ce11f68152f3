#include "GraphicsEngine/TextureManager.h"

#include "EventSystem/StringHash.h"
#include "GraphicsEngine/Texture.h"
#include "Utility/Factory.h"

CTextureManager g_textureManager;

std::shared_ptr<CTexture> CTextureManager::FindTexture(const std::string& name)
{
    uint32_t key = StringHash(name);
    if (auto found = m_textures.find(key); found != m_textures.end())
        return found->second;

    std::shared_ptr<CTexture> texture = g_factory.CreateClass<CTexture>("Texture");
    if (!texture)
        return nullptr;
    // A failed load is not remembered, so the next request tries again.
    if (!texture->Load(name))
        return nullptr;
    m_textures.emplace(key, texture);
    return texture;
}

void CTextureManager::Release() { m_textures.clear(); }
