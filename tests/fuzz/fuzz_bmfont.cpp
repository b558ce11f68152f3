// Feeds arbitrary bytes to the BMFont readers (text or binary by the first
// bytes), then lays text out with whatever the font came to hold. No page
// the font loads may lie outside the resource folder.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "GraphicsEngine/BMFont.h"
#include "GraphicsEngine/Texture.h"
#include "GraphicsEngine/TextureManager.h"
#include "GraphicsEngine/Viewport.h"
#include "Utility/Factory.h"
#include "Utility/Logging.h"

namespace {
// A page name the font may ask for: relative, without a ".." part or a NUL,
// so it can only name a file inside the resource folder.
bool StaysInResourceFolder(const std::string& name)
{
    if (name.empty() || name[0] == '/' || name.find('\0') != std::string::npos)
        return false;
    size_t start = 0;
    while (start <= name.size()) {
        size_t end = name.find('/', start);
        if (end == std::string::npos)
            end = name.size();
        if (name.compare(start, end - start, "..") == 0)
            return false;
        start = end + 1;
    }
    return true;
}

// Every page name loads, so glyphs draw with real page entries.
class AnyTexture : public CTexture
{
public:
    bool Load(const std::string& name) override
    {
        if (!StaysInResourceFolder(name)) {
            std::fprintf(stderr, "font page '%s' leaves the resource folder\n", name.c_str());
            std::abort();
        }
        m_name = name;
        return true;
    }
    bool New(int, int) override { return false; }
    int GetWidth() override { return 1; }
    int GetHeight() override { return 1; }
    float GetMaxS() override { return 1.0f; }
    float GetMaxT() override { return 1.0f; }
    std::string GetName() const override { return m_name; }
    unsigned GetTextureID() override { return 0; }
    void OnSurfaceLost() override {}

private:
    std::string m_name;
};

bool Setup()
{
    Logging::filter = 4;  // damaged input logs a line per record
    g_factory.RegisterClass<CTexture, AnyTexture>("Texture");
    return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static bool ready = Setup();
    (void)ready;
    static CViewport viewport;

    std::string_view bytes(reinterpret_cast<const char*>(data), size);
    {
        BMFont font;
        font.InitFromMemory(bytes, "fuzz.fnt", "fuzz_00.png", &viewport);

        // The input's own tail doubles as text to lay out.
        std::string text(bytes.substr(size > 64 ? size - 64 : 0));
        const char* samples[] = {"The quick brown fox\njumps  over the lazy dog", "A V\xC8\xFF", text.c_str()};
        for (unsigned mode = 0; mode < 4; ++mode) {
            for (const char* sample : samples) {
                font.m_scale = mode == 2 ? 0.5f : 1.0f;
                font.WriteBox(3.0f, 4.0f, 0.0f, mode == 3 ? 0.0f : 120.0f, sample, 0, mode);
                font.GetTextWidth(sample, 5);
            }
        }
    }
    g_textureManager.Release();
    return 0;
}
