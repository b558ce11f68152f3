#pragma once
// A FreeType face at one pixel size, rendering anti-aliased glyphs.
#include <ft2build.h>
#include FT_FREETYPE_H

#include <cstdint>
#include <string>
#include <vector>

namespace fontgen {

// One rendered glyph: coverage rows (0..255), its bearing and hinted advance.
struct Glyph
{
    int id = 0;
    int width = 0;
    int height = 0;
    int left = 0;     // bitmap_left
    int top = 0;      // bitmap_top, above the baseline
    int advance = 0;  // rounded hinted advance in pixels
    std::vector<uint8_t> coverage;  // width * height
    bool fallback = false;          // drawn from the fallback face
    unsigned index = 0;             // glyph index in its face (kerning)
};

class FtLibrary
{
public:
    FtLibrary();
    ~FtLibrary();
    FtLibrary(const FtLibrary&) = delete;
    FtLibrary& operator=(const FtLibrary&) = delete;
    FT_Library Get() const { return m_library; }
    bool Ok() const { return m_library != nullptr; }

private:
    FT_Library m_library = nullptr;
};

class FontFace
{
public:
    FontFace(const FtLibrary& library, const std::string& path);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    bool Ok() const { return m_face != nullptr; }
    const std::string& Path() const { return m_path; }
    bool SetPixelSize(int em);
    bool HasChar(int code) const;
    bool HasKerning() const;
    // Renders a character code; false when the face cannot.
    bool Render(int code, Glyph& out) const;
    // Height of 'H' above the baseline at the current size.
    int CapHeight() const;
    // Kerning in whole pixels between two glyph indices.
    int Kerning(unsigned left, unsigned right) const;

private:
    FT_Face m_face = nullptr;
    std::string m_path;
};

}  // namespace fontgen
