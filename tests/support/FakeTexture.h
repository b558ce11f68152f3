#pragma once
// A "Texture" without GL: sizes come from a table of names, and names marked
// missing fail to load. Use inside a test::FactoryGuard:
//   test::FakeTextures textures;           // registers "Texture", empties the cache
//   textures.SetSize("icon.png", 64, 64);  // any other name loads as 32 x 32
//   textures.SetDefaultSize(16, 16);       // ... or as this
//   textures.MarkMissing("gone.png");
//   ... textures.Requests() lists every Load in order.
// The texture cache is emptied again when the scope ends.
#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "GraphicsEngine/Texture.h"

namespace test {

class FakeTextures
{
public:
    struct Library
    {
        std::map<std::string, std::pair<int, int>> sizes;
        std::pair<int, int> defaultSize{32, 32};
        std::set<std::string> missing;
        std::vector<std::string> requests;
    };

    FakeTextures();
    ~FakeTextures();
    FakeTextures(const FakeTextures&) = delete;
    FakeTextures& operator=(const FakeTextures&) = delete;

    void SetSize(const std::string& name, int width, int height) { m_library->sizes[name] = {width, height}; }
    void SetDefaultSize(int width, int height) { m_library->defaultSize = {width, height}; }
    void MarkMissing(const std::string& name) { m_library->missing.insert(name); }
    const std::vector<std::string>& Requests() const { return m_library->requests; }

private:
    std::shared_ptr<Library> m_library;
};

class FakeTexture : public CTexture
{
public:
    // Without a library of its own every name loads.
    explicit FakeTexture(std::shared_ptr<FakeTextures::Library> library = std::make_shared<FakeTextures::Library>())
        : m_library(std::move(library))
    {
    }

    bool Load(const std::string& name) override;
    bool New(int, int) override { return false; }
    int GetWidth() override { return m_width; }
    int GetHeight() override { return m_height; }
    float GetMaxS() override { return 1.0f; }
    float GetMaxT() override { return 1.0f; }
    std::string GetName() const override { return m_name; }
    unsigned GetTextureID() override { return 0; }
    void OnSurfaceLost() override {}

private:
    std::shared_ptr<FakeTextures::Library> m_library;
    std::string m_name;
    int m_width = 0;
    int m_height = 0;
};

// The name of the texture a recorded call drew with ("" for none).
std::string TextureName(const void* texture);

}  // namespace test
