/*
 * Stands in for texture loading with a table of sizes, which the registered creator shares with
 * each texture it makes.
 */
#include "support/FakeTexture.h"

#include "GraphicsEngine/TextureManager.h"
#include "Utility/Factory.h"

namespace test {

FakeTextures::FakeTextures() : m_library(std::make_shared<Library>())
{
    // Emptied first, so a texture cached earlier cannot be handed out in place of a fake one.
    g_textureManager.Release();
    std::shared_ptr<Library> library = m_library;
    g_factory.RegisterClass<CTexture, FakeTexture>("Texture", [library] { return new FakeTexture(library); });
}

FakeTextures::~FakeTextures() { g_textureManager.Release(); }

bool FakeTexture::Load(const std::string& name)
{
    // Noted before the missing check, so failed loads are listed as well.
    m_library->requests.push_back(name);
    if (m_library->missing.count(name))
        return false;
    auto size = m_library->sizes.find(name);
    const std::pair<int, int> wh = size == m_library->sizes.end() ? m_library->defaultSize : size->second;
    m_width = wh.first;
    m_height = wh.second;
    m_name = name;
    return true;
}

std::string TextureName(const void* texture)
{
    return texture ? static_cast<const CTexture*>(texture)->GetName() : std::string();
}

}  // namespace test
