/*
 * Wraps one BMFont, loading it with the engine's viewport and drawing wrapped text at a requested
 * size. DrawRect sets scale and colour on the font itself just before WriteBox, so size 14 with a
 * nominal 28 draws at 0.5.
 */
#include "GraphicsEngine/BitmappedFont.h"

#include "GameEngine/GameEngine.h"
#include "Utility/Paths.h"

CBitmappedFont::CBitmappedFont() : m_pFont(std::make_unique<BMFont>()) {}

CBitmappedFont::~CBitmappedFont() = default;

bool CBitmappedFont::Load(const std::string& fontFile, const std::string& pageFile)
{
    CViewport* viewport = g_pGameEngine ? g_pGameEngine->m_viewport.get() : nullptr;
    std::string path = g_dataPath + "/" + fontFile;
    m_pFont->Init(path.c_str(), pageFile.c_str(), viewport);
    return true;
}

void CBitmappedFont::DrawRect(CViewport* vp, const std::string& text, const CRectangle& rect, kAlignment alignment,
                              int size, unsigned colour)
{
    (void)vp;
    // The enum has right as 1 and centre as 2, the reverse of WriteBox's modes, so the value
    // cannot be passed straight through.
    unsigned mode = 0;
    if (alignment == kAlignCenter)
        mode = 1;
    else if (alignment == kAlignRight)
        mode = 2;

    // A nominal size of 0 would scale by infinity.
    m_pFont->m_scale = m_size > 0 ? static_cast<float>(size) / static_cast<float>(m_size) : 1.0f;
    m_pFont->m_color = colour;
    m_pFont->WriteBox(rect.m_x, rect.m_y, 0.0f, rect.m_width, text.c_str(), static_cast<int>(text.size()), mode);
    m_pFont->m_scale = 1.0f;
}
