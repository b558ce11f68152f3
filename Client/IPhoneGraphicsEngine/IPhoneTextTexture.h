#pragma once
#include "GraphicsEngine/TextTexture.h"

// Text drawn with FreeType into an alpha-only texture (factory name
// "TextTexture"). Every font name draws with the bundled DejaVu Sans.
class IPhoneTextTexture : public CTextTexture
{
public:
    bool Init(CRectangle bounds, const std::string& text, const std::string& fontName, int size,
              CBitmappedFont::kAlignment alignment, bool wordWrap) override;
    // One-line width and line step; the size shrinks by 1 (not below 8)
    // while the text is wider than its length times the bounds width.
    CRectangle CalculateTextBounds(CRectangle bounds, const std::string& text, const std::string& fontName, int& size,
                                   CBitmappedFont::kAlignment alignment, bool wordWrap) override;
};
