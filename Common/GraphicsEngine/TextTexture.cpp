/*
 * Supplies only an empty texture object from the factory, ignoring text, font and layout, and
 * neither draws nor measures.
 */
#include "GraphicsEngine/TextTexture.h"

#include "GraphicsEngine/Texture.h"
#include "Utility/Factory.h"

bool CTextTexture::Init(CRectangle bounds, const std::string& text, const std::string& fontName, int size,
                        CBitmappedFont::kAlignment alignment, bool wordWrap)
{
    (void)bounds, (void)text, (void)fontName, (void)size, (void)alignment, (void)wordWrap;
    // Assigned before the test, so a repeated Init drops the previous texture even when it fails.
    m_texture = g_factory.CreateClass<CTexture>("Texture");
    return m_texture != nullptr;
}

bool CTextTexture::Draw(CViewport* viewport)
{
    (void)viewport;
    return true;
}

CRectangle CTextTexture::CalculateTextBounds(CRectangle bounds, const std::string& text, const std::string& fontName,
                                             int& size, CBitmappedFont::kAlignment alignment, bool wordWrap)
{
    (void)bounds, (void)text, (void)fontName, (void)size, (void)alignment, (void)wordWrap;
    // The caller's size is left as it was passed in.
    return CRectangle();
}
