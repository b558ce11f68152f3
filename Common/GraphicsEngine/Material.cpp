/*
 * Looks up a material's texture by name through the global texture manager, and clones materials
 * so that both refer to one texture object.
 */
#include "GraphicsEngine/Material.h"

#include "GraphicsEngine/Texture.h"
#include "GraphicsEngine/TextureManager.h"

void CMaterial::SetTexture(const std::string& name) { m_texture = g_textureManager.FindTexture(name); }

std::shared_ptr<CMaterial> CMaterial::Clone() const
{
    auto copy = std::make_shared<CMaterial>();
    copy->m_texture = m_texture;
    copy->m_diffuse = m_diffuse;
    copy->m_ambient = m_ambient;
    return copy;
}
