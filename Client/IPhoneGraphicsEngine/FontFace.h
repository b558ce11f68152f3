#pragma once
#include <ft2build.h>
#include FT_FREETYPE_H

#include <array>
#include <memory>
#include <string>

// The text textures' typeface at one pixel size: its own FreeType library
// and face, released together. Positions are in 26.6 fixed point.
class FontFace
{
public:
    // The bundled face ("DejaVuSans.ttf" of the resource folder) at the
    // size; null when it is missing, damaged, or the size is outside 1..1024.
    static std::unique_ptr<FontFace> OpenBundled(int pixelSize);
    static std::unique_ptr<FontFace> Open(const std::string& path, int pixelSize);
    ~FontFace();
    FontFace(const FontFace&) = delete;
    FontFace& operator=(const FontFace&) = delete;

    // Bytes are Latin-1 code points.
    FT_Pos Advance(unsigned char code);
    FT_Pos LineStep() const { return m_face->size->metrics.height; }
    FT_Pos Ascender() const { return m_face->size->metrics.ascender; }
    // The rendered coverage of a glyph, or null when it has none.
    const FT_GlyphSlotRec* Render(unsigned char code);

private:
    FontFace() = default;

    FT_Library m_library = nullptr;
    FT_Face m_face = nullptr;
    std::array<FT_Pos, 256> m_advances{};
    std::array<bool, 256> m_known{};
};
