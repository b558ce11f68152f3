/*
 * Wraps FreeType library and face handles and turns character codes into 8-bit coverage bitmaps
 * with their metrics. A failed start or open leaves a null handle; the face methods test it, so a
 * face that did not open answers false or 0. A pixel size must be set before rendering or
 * measuring. The library object must outlive the faces opened from it, because FT_Done_FreeType
 * also destroys its remaining faces.
 */
#include "FontFace.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace fontgen {

FtLibrary::FtLibrary()
{
    if (FT_Init_FreeType(&m_library) != 0) {
        m_library = nullptr;
    }
}

FtLibrary::~FtLibrary()
{
    if (m_library) {
        FT_Done_FreeType(m_library);
    }
}

FontFace::FontFace(const FtLibrary& library, const std::string& path) : m_path(path)
{
    if (!library.Ok() || FT_New_Face(library.Get(), path.c_str(), 0, &m_face) != 0) {
        std::fprintf(stderr, "fontgen: cannot open face %s\n", path.c_str());
        m_face = nullptr;
    }
}

FontFace::~FontFace()
{
    if (m_face) {
        FT_Done_Face(m_face);
    }
}

bool FontFace::SetPixelSize(int em)
{
    return m_face && FT_Set_Pixel_Sizes(m_face, 0, static_cast<FT_UInt>(em)) == 0;
}

bool FontFace::HasChar(int code) const
{
    return m_face && FT_Get_Char_Index(m_face, static_cast<FT_ULong>(code)) != 0;
}

bool FontFace::HasKerning() const { return m_face && FT_HAS_KERNING(m_face); }

bool FontFace::Render(int code, Glyph& out) const
{
    if (!m_face) {
        return false;
    }
    FT_UInt index = FT_Get_Char_Index(m_face, static_cast<FT_ULong>(code));
    // Glyph 0 is the face's missing-glyph shape, so an unmapped code is refused instead of being
    // drawn as a box; a space is exempt.
    if (index == 0 && code != ' ') {
        return false;
    }
    if (FT_Load_Glyph(m_face, index, FT_LOAD_DEFAULT) != 0) {
        return false;
    }
    FT_GlyphSlot slot = m_face->glyph;
    if (slot->format != FT_GLYPH_FORMAT_BITMAP && FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) {
        return false;
    }
    const FT_Bitmap& bm = slot->bitmap;
    out = Glyph{};
    out.id = code;
    out.index = index;
    out.left = slot->bitmap_left;
    out.top = slot->bitmap_top;
    // Advances are 26.6 fixed point: 608 / 64 = 9.5 rounds to 10 pixels.
    out.advance = static_cast<int>(std::lround(static_cast<double>(slot->advance.x) / 64.0));
    if (bm.width == 0 || bm.rows == 0 || bm.buffer == nullptr) {
        return true;
    }
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY) {
        std::fprintf(stderr, "fontgen: unexpected pixel mode for %d in %s\n", code, m_path.c_str());
        return false;
    }
    out.width = static_cast<int>(bm.width);
    out.height = static_cast<int>(bm.rows);
    out.coverage.resize(static_cast<size_t>(out.width) * out.height);
    int pitch = std::abs(bm.pitch);
    bool inked = false;
    for (int y = 0; y < out.height; ++y) {
        // A negative pitch means the rows are stored bottom-up, so with height 10 output row 0
        // comes from stored row 9.
        int row = bm.pitch >= 0 ? y : out.height - 1 - y;
        const unsigned char* src = bm.buffer + static_cast<size_t>(row) * pitch;
        for (int x = 0; x < out.width; ++x) {
            out.coverage[static_cast<size_t>(y) * out.width + x] = src[x];
            inked = inked || src[x] != 0;
        }
    }
    if (!inked) {
        // Some faces give the space a blank bitmap; it needs no place on the page.
        out.width = 0;
        out.height = 0;
        out.coverage.clear();
    }
    return true;
}

// Renders a real 'H', so the answer follows the last SetPixelSize; 0 means the face could not draw
// it.
int FontFace::CapHeight() const
{
    Glyph h;
    if (!Render('H', h)) {
        return 0;
    }
    return h.top;
}

// Takes Glyph::index values, not character codes. A delta of -96 is -1.5 pixels and rounds away
// from zero to -2.
int FontFace::Kerning(unsigned left, unsigned right) const
{
    FT_Vector delta{0, 0};
    if (!m_face || FT_Get_Kerning(m_face, left, right, FT_KERNING_DEFAULT, &delta) != 0) {
        return 0;
    }
    return static_cast<int>(std::lround(static_cast<double>(delta.x) / 64.0));
}

}  // namespace fontgen
