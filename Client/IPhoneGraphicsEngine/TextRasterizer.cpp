/*
 * Draws text with the bundled font into an alpha-only bitmap. The text is first cut into lines at
 * "\n" and at the box width, then each line is placed by its alignment and its glyphs are merged
 * into the padded bitmap one by one. Breaking, alignment and measuring share the same sum of
 * advances in 26.6 fixed point (64 units to a pixel), so a line that was found to fit also aligns
 * inside the box. Text is taken byte by byte, each byte being one character for the font.
 */
#include "IPhoneGraphicsEngine/TextRasterizer.h"

#include <algorithm>
#include <cmath>

#include "IPhoneGraphicsEngine/FontFace.h"
#include "IPhoneGraphicsEngine/PngDecoder.h"
#include "IPhoneGraphicsEngine/TextureImage.h"

namespace {
// Plain sum of advances in 1/64 pixel, without kerning; an empty line is 0 wide.
FT_Pos Width(FontFace& font, const std::string& line)
{
    FT_Pos width = 0;
    for (unsigned char c : line)
        width += font.Advance(c);
    return width;
}

// Character breaking: each line holds at least one character.
void BreakByCharacters(FontFace& font, const std::string& text, FT_Pos boxWidth, std::vector<std::string>& lines,
                       std::string& current)
{
    FT_Pos width = Width(font, current);
    for (unsigned char c : text) {
        FT_Pos advance = font.Advance(c);
        // With a box of 640 (10 pixels) and advances of 256, two characters fit at 512 and the
        // third would reach 768, so it opens a new line. The test for an empty line lets a
        // character wider than the box stand alone instead of pushing empty lines.
        if (!current.empty() && width + advance > boxWidth) {
            lines.push_back(current);
            current.clear();
            width = 0;
        }
        current.push_back(static_cast<char>(c));
        width += advance;
    }
}

// Greedy filling: finished lines go to `lines`, while the last one stays in `current` for the
// caller to push.
void BreakByWords(FontFace& font, const std::string& paragraph, FT_Pos boxWidth, std::vector<std::string>& lines,
                  std::string& current)
{
    size_t start = 0;
    // `<=` lets a paragraph that is empty or ends in a space yield one last empty word; `start`
    // then passes the size and the loop ends.
    while (start <= paragraph.size()) {
        size_t end = paragraph.find(' ', start);
        if (end == std::string::npos)
            end = paragraph.size();
        const std::string word = paragraph.substr(start, end - start);
        start = end + 1;

        // The space is put back only between words on the same line, so the one at a break
        // disappears, while double spaces inside a line survive as empty words.
        std::string candidate = current.empty() ? word : current + " " + word;
        if (Width(font, candidate) <= boxWidth) {
            current = std::move(candidate);
            continue;
        }
        if (!current.empty()) {
            lines.push_back(current);
            current.clear();
        }
        // A word too wide for a whole line is split by characters; its remainder stays in
        // `current`, and the next word may join it.
        if (Width(font, word) <= boxWidth)
            current = word;
        else
            BreakByCharacters(font, word, boxWidth, lines, current);
    }
}

void Blit(const FT_GlyphSlotRec& glyph, long left, long top, uint32_t boxWidth, uint32_t boxHeight,
          TextBitmap& out)
{
    const FT_Bitmap& bitmap = glyph.bitmap;
    const long pitch = bitmap.pitch;
    for (unsigned row = 0; row < bitmap.rows; ++row) {
        const long y = top + long(row);
        if (y < 0 || y >= long(boxHeight))
            continue;
        // A negative pitch stores the rows bottom-up.
        const unsigned char* source =
            pitch >= 0 ? bitmap.buffer + long(row) * pitch : bitmap.buffer + long(bitmap.rows - 1 - row) * -pitch;
        for (unsigned col = 0; col < bitmap.width; ++col) {
            const long x = left + long(col);
            if (x < 0 || x >= long(boxWidth))
                continue;
            // Rows are `out.width` apart, the padded side, though clipping uses the box. Taking
            // the maximum keeps a glyph's empty margin from erasing a neighbour it overlaps.
            uint8_t& texel = out.alpha[size_t(y) * out.width + size_t(x)];
            texel = std::max(texel, source[col]);
        }
    }
}

bool UsableSide(float side) { return std::isfinite(side) && side >= 1.0f && side <= float(kMaxImageSide); }
}  // namespace

std::vector<std::string> BreakTextLines(FontFace& font, const std::string& text, long boxWidth, bool wordWrap)
{
    std::vector<std::string> lines;
    size_t start = 0;
    // "a\n" gives two lines, "a" and an empty one, and empty text gives one empty line, so blank
    // lines keep their height.
    while (start <= text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string paragraph = text.substr(start, end - start);
        start = end + 1;
        std::string current;
        if (wordWrap)
            BreakByWords(font, paragraph, boxWidth, lines, current);
        else
            BreakByCharacters(font, paragraph, boxWidth, lines, current);
        lines.push_back(current);
    }
    return lines;
}

std::optional<TextBitmap> RenderTextBitmap(const std::string& text, TextureSize box, TextAlignment alignment,
                                           float fontSize, bool wordWrap)
{
    // Written as a negated range so that a NaN font size is refused too.
    if (!UsableSide(box.width) || !UsableSide(box.height) || !(fontSize >= 1.0f && fontSize <= 1024.0f))
        return std::nullopt;
    // Fractions are dropped: a side of 100.5 draws into 100 pixels, padded to 128.
    const uint32_t boxWidth = uint32_t(box.width), boxHeight = uint32_t(box.height);
    TextBitmap out;
    out.width = PaddedSide(boxWidth);
    out.height = PaddedSide(boxHeight);
    if (uint64_t(out.width) * out.height > kMaxImagePixels)
        return std::nullopt;
    std::unique_ptr<FontFace> font = FontFace::OpenBundled(int(fontSize));
    if (!font)
        return std::nullopt;
    out.alpha.assign(size_t(out.width) * out.height, 0);

    const FT_Pos boxWidth64 = FT_Pos(boxWidth) * 64;
    const std::vector<std::string> lines = BreakTextLines(*font, text, boxWidth64, wordWrap);
    for (size_t i = 0; i < lines.size(); ++i) {
        const FT_Pos lineTop = FT_Pos(i) * font->LineStep();
        // A line whose top is still inside the box is drawn and cut by Blit.
        if ((lineTop >> 6) >= FT_Pos(boxHeight))
            break;
        const FT_Pos baseline = lineTop + font->Ascender();
        const FT_Pos width = Width(*font, lines[i]);
        // `pen` goes negative when a single character is wider than the box; Blit then clips its
        // left part.
        FT_Pos pen = 0;
        if (alignment == TextAlignment::Right)
            pen = boxWidth64 - width;
        else if (alignment == TextAlignment::Center)
            pen = (boxWidth64 - width) / 2;
        for (unsigned char c : lines[i]) {
            const FT_Pos advance = font->Advance(c);
            // Adding 32 before the shift rounds to the nearest pixel: 95 becomes 1, 96 becomes 2.
            // `bitmap_top` counts upwards from the baseline, hence the subtraction.
            if (const FT_GlyphSlotRec* glyph = font->Render(c))
                Blit(*glyph, ((pen + 32) >> 6) + glyph->bitmap_left, ((baseline + 32) >> 6) - glyph->bitmap_top,
                     boxWidth, boxHeight, out);
            pen += advance;
        }
    }
    return out;
}

std::optional<TextExtent> MeasureTextLine(const std::string& text, int fontSize)
{
    std::unique_ptr<FontFace> font = FontFace::OpenBundled(fontSize);
    if (!font)
        return std::nullopt;
    // Nothing is broken here: a "\n" is measured like any other character.
    return TextExtent{float(Width(*font, text)) / 64.0f, float(font->LineStep()) / 64.0f};
}
