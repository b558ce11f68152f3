#pragma once
// Writes test images as PNG files in chosen layouts, and a temporary
// resource folder to put them in.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "support/TestSupport.h"

namespace test {

// RGBA8 pixels, rows from the top.
struct Image
{
    Image() = default;
    Image(int w, int h, uint32_t rgba = 0x000000FF);

    // Colours as 0xRRGGBBAA.
    void Set(int x, int y, uint32_t rgba);
    uint32_t Get(int x, int y) const;
    // Fills the rectangle [x, x + w) x [y, y + h).
    void Fill(int x, int y, int w, int h, uint32_t rgba);

    int width = 0;
    int height = 0;
    std::vector<uint8_t> rgba;
};

// How the file stores the pixels. Gray layouts take the red channel;
// palettes hold at most 256 distinct colours; RgbKey writes opaque RGB with
// a tRNS colour key: pixels of alpha 0 are written as the key colour.
enum class PngLayout { Rgba, Rgb, Gray, GrayAlpha, Palette, PaletteAlpha, RgbKey };

bool WritePng(const std::string& path, const Image& image, PngLayout layout = PngLayout::Rgba,
              std::array<uint8_t, 3> key = {0, 0, 0});

// Points g_dataPath at a fresh folder for the scope.
class TempDataPath
{
public:
    TempDataPath();
    ~TempDataPath();
    TempDataPath(const TempDataPath&) = delete;
    TempDataPath& operator=(const TempDataPath&) = delete;

    const std::string& Path() const { return m_dir.Path(); }
    std::string File(const std::string& name) const { return m_dir.File(name); }
    bool WritePng(const std::string& name, const Image& image, PngLayout layout = PngLayout::Rgba,
                  std::array<uint8_t, 3> key = {0, 0, 0}) const;

private:
    TempDir m_dir;
    std::string m_saved;
};

}  // namespace test
