/*
 * Opens a font through FreeType at one pixel size and gives out glyph advances and rendered
 * bitmaps. Advance and Render load into the face's single glyph slot, so a later call may
 * overwrite a slot Render returned.
 */
#include "IPhoneGraphicsEngine/FontFace.h"

#include "Utility/Paths.h"

namespace {
constexpr int kMaxPixelSize = 1024;
}

std::unique_ptr<FontFace> FontFace::OpenBundled(int pixelSize) { return Open(DataFile("DejaVuSans.ttf"), pixelSize); }

std::unique_ptr<FontFace> FontFace::Open(const std::string& path, int pixelSize)
{
    if (path.empty() || pixelSize < 1 || pixelSize > kMaxPixelSize)
        return nullptr;
    std::unique_ptr<FontFace> font(new FontFace);
    if (FT_Init_FreeType(&font->m_library) != 0) {
        font->m_library = nullptr;
        return nullptr;
    }
    if (FT_New_Face(font->m_library, path.c_str(), 0, &font->m_face) != 0) {
        font->m_face = nullptr;
        return nullptr;
    }
    if (FT_Set_Pixel_Sizes(font->m_face, 0, static_cast<FT_UInt>(pixelSize)) != 0)
        return nullptr;
    return font;
}

FontFace::~FontFace()
{
    // The face goes first, because it belongs to the library and dies with it.
    if (m_face)
        FT_Done_Face(m_face);
    if (m_library)
        FT_Done_FreeType(m_library);
}

FT_Pos FontFace::Advance(unsigned char code)
{
    if (!m_known[code]) {
        // Set even if loading fails, so such a code keeps advance 0 and is not tried again.
        m_known[code] = true;
        m_advances[code] = FT_Load_Char(m_face, code, FT_LOAD_DEFAULT) == 0 ? m_face->glyph->advance.x : 0;
    }
    return m_advances[code];
}

const FT_GlyphSlotRec* FontFace::Render(unsigned char code)
{
    if (FT_Load_Char(m_face, code, FT_LOAD_RENDER) != 0)
        return nullptr;
    const FT_GlyphSlotRec* slot = m_face->glyph;
    if (slot->bitmap.pixel_mode != FT_PIXEL_MODE_GRAY || !slot->bitmap.buffer)
        return nullptr;
    return slot;
}
