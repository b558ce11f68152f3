#pragma once
#include <memory>
#include <string>

#include "GraphicsEngine/BMFont.h"
#include "GraphicsEngine/MathTypes.h"

class CViewport;

// A font of the font table: one BMFont drawn at any requested size by scaling
// its glyphs from the nominal size.
class CBitmappedFont
{
public:
    enum kAlignment { kAlignLeft = 0, kAlignRight = 1, kAlignCenter = 2 };

    CBitmappedFont();
    virtual ~CBitmappedFont();
    CBitmappedFont(const CBitmappedFont&) = delete;
    CBitmappedFont& operator=(const CBitmappedFont&) = delete;

    // Reads g_dataPath/fontFile, drawing later through the engine's
    // viewport. True whatever the descriptor gave: a font that failed stays
    // empty and its failure is on the console.
    bool Load(const std::string& fontFile, const std::string& pageFile);

    // Wraps text to rect's width from its top-left corner at size pixels in
    // colour 0xAARRGGBB. The glyphs go to the viewport given at load time;
    // vp is not used, and the height does not limit the text.
    virtual void DrawRect(CViewport* vp, const std::string& text, const CRectangle& rect, kAlignment alignment,
                          int size, unsigned colour);

    std::unique_ptr<BMFont> m_pFont;
    int m_size = 28;
    std::string m_name;
};
