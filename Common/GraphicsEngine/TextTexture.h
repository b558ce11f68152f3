#pragma once
#include <memory>
#include <string>

#include "GraphicsEngine/BitmappedFont.h"
#include "GraphicsEngine/MathTypes.h"

class CTexture;
class CViewport;

// Text drawn once into a texture of its own.
class CTextTexture
{
public:
    virtual ~CTextTexture() = default;

    // Creates m_texture as a "Texture" of the factory; the platform class
    // then draws the text into it. False when there is no texture.
    virtual bool Init(CRectangle bounds, const std::string& text, const std::string& fontName, int size,
                      CBitmappedFont::kAlignment alignment, bool wordWrap);
    // Draws nothing.
    virtual bool Draw(CViewport* viewport);
    // The size the text takes; writes the font size used. The generic class
    // knows no metrics and gives an all-zero rectangle.
    virtual CRectangle CalculateTextBounds(CRectangle bounds, const std::string& text, const std::string& fontName,
                                           int& size, CBitmappedFont::kAlignment alignment, bool wordWrap);

    std::shared_ptr<CTexture> m_texture;
};
