#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "IPhoneGraphicsEngine/Texture2DTypes.h"

class FontFace;

enum class TextAlignment { Left, Right, Center };

// Alpha-only coverage of a text box, padded to power-of-two sides; row 0 is
// the top of the box.
struct TextBitmap
{
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> alpha;
};

// Lines broken at "\n", then by words (wordWrap) or by characters to fit the
// box width, each aligned, the first baseline at the ascender, clipped to
// the box. Empty when the box or the size cannot be used.
std::optional<TextBitmap> RenderTextBitmap(const std::string& text, TextureSize box, TextAlignment alignment,
                                           float fontSize, bool wordWrap);

// The lines the text breaks into within the width (26.6 fixed point).
std::vector<std::string> BreakTextLines(FontFace& font, const std::string& text, long boxWidth, bool wordWrap);

struct TextExtent
{
    float width = 0.0f;   // advance of the text as one line
    float height = 0.0f;  // one line step
};
std::optional<TextExtent> MeasureTextLine(const std::string& text, int fontSize);
