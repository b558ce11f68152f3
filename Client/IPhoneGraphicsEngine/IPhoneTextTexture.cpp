/*
 * Turns a string into a texture and works out the room it takes. Init lets the base class set up
 * m_texture first, then puts the drawn text into it; CalculateTextBounds only measures and may
 * lower the caller's size.
 */
#include "IPhoneGraphicsEngine/IPhoneTextTexture.h"

#include "IPhoneGraphicsEngine/IPhoneTexture.h"
#include "IPhoneGraphicsEngine/TextRasterizer.h"
#include "IPhoneGraphicsEngine/Texture2D.h"

namespace {
TextAlignment AlignmentOf(CBitmappedFont::kAlignment alignment)
{
    switch (alignment) {
    case CBitmappedFont::kAlignRight: return TextAlignment::Right;
    case CBitmappedFont::kAlignCenter: return TextAlignment::Center;
    default: return TextAlignment::Left;
    }
}

constexpr int kMinFontSize = 8;
}  // namespace

bool IPhoneTextTexture::Init(CRectangle bounds, const std::string& text, const std::string& fontName, int size,
                             CBitmappedFont::kAlignment alignment, bool wordWrap)
{
    if (!CTextTexture::Init(bounds, text, fontName, size, alignment, wordWrap))
        return false;
    auto* platform = dynamic_cast<IPhoneTexture*>(m_texture.get());
    // Also taken when m_texture is empty, since the cast of a null pointer gives null.
    if (!platform)
        return false;
    std::unique_ptr<Texture2D> texture =
        Texture2D::InitWithString(text, TextureSize{bounds.m_width, bounds.m_height}, AlignmentOf(alignment), fontName,
                                  static_cast<float>(size), wordWrap);
    if (!texture)
        return false;
    platform->SetTexture(std::move(texture));
    return true;
}

CRectangle IPhoneTextTexture::CalculateTextBounds(CRectangle bounds, const std::string& text,
                                                  const std::string& fontName, int& size,
                                                  CBitmappedFont::kAlignment alignment, bool wordWrap)
{
    (void)fontName, (void)alignment, (void)wordWrap;
    std::optional<TextExtent> extent = MeasureTextLine(text, size);
    if (!extent)
        return CRectangle();
    // size() counts bytes, so a multi-byte character raises the limit more than once. Four ASCII
    // letters and a bounds width of 10 allow 40.
    const float limit = float(text.size()) * bounds.m_width;
    while (extent->width > limit && size > kMinFontSize) {
        // Measured before size is lowered, so size and extent still belong together if this fails.
        std::optional<TextExtent> smaller = MeasureTextLine(text, size - 1);
        if (!smaller)
            break;
        --size;
        extent = smaller;
    }
    // The given height plays no part in the result.
    return CRectangle(bounds.m_x, bounds.m_y, extent->width, extent->height);
}
