/*
 * Writes a built font as a text descriptor and an RGBA page image. Both outputs take glyph i's
 * position from rects[i], so the two lists must stay parallel and the descriptor's rectangles
 * match the pixels in the page. The text is composed in memory first and written to disk in one
 * go.
 */
#include "FntWriter.h"

#include <cstdio>
#include <vector>

#include "Png.h"

namespace fontgen {

std::string DescriptorText(const BuiltFont& font)
{
    std::string text;
    char line[256];
    std::snprintf(line, sizeof line, "info face=\"%s\" size=%d outline=0\n", font.recipe.faceName.c_str(), font.recipe.em);
    text += line;
    std::snprintf(line, sizeof line, "common lineHeight=%d base=%d scaleW=%d scaleH=%d pages=1 packed=0\n",
                  font.recipe.lineHeight, font.base, font.pageWidth, font.pageHeight);
    text += line;
    std::snprintf(line, sizeof line, "page id=0 file=\"%s\"\n", font.recipe.pageFile.c_str());
    text += line;
    std::snprintf(line, sizeof line, "chars count=%zu\n", font.glyphs.size());
    text += line;
    for (size_t i = 0; i < font.glyphs.size(); ++i) {
        const Glyph& g = font.glyphs[i];
        const PackItem& r = font.rects[i];
        // yoffset runs from the top of the line down to the glyph's top, while g.top is measured
        // up from the baseline: with base 32 and top 23 it is 9.
        std::snprintf(line, sizeof line,
                      "char id=%d x=%d y=%d width=%d height=%d xoffset=%d yoffset=%d xadvance=%d page=0 chnl=15\n",
                      g.id, r.x, r.y, g.width, g.height, g.left, font.base - g.top, g.advance);
        text += line;
    }
    std::snprintf(line, sizeof line, "kernings count=%zu\n", font.kernings.size());
    text += line;
    for (const Kern& k : font.kernings) {
        std::snprintf(line, sizeof line, "kerning first=%d second=%d amount=%d\n", k.first, k.second, k.amount);
        text += line;
    }
    return text;
}

bool WritePage(const BuiltFont& font, const std::string& path)
{
    int w = font.pageWidth;
    int h = font.pageHeight;
    // Every byte starts at 255 and the loop then clears each fourth one, giving white, fully
    // transparent pixels. Colour stays white under the glyph edges too, so blending them does not
    // pull in a dark fringe.
    std::vector<uint8_t> rgba(static_cast<size_t>(w) * h * 4, 255);
    for (size_t i = 3; i < rgba.size(); i += 4) {
        rgba[i] = 0;
    }
    for (size_t i = 0; i < font.glyphs.size(); ++i) {
        const Glyph& g = font.glyphs[i];
        const PackItem& r = font.rects[i];
        for (int y = 0; y < g.height; ++y) {
            for (int x = 0; x < g.width; ++x) {
                // Byte offset of the pixel, with alpha three bytes further. On a page 256 wide,
                // pixel x=3, y=2 starts at (2*256+3)*4 = 2060 and its alpha is byte 2063.
                size_t at = (static_cast<size_t>(r.y + y) * w + (r.x + x)) * 4;
                rgba[at + 3] = g.coverage[static_cast<size_t>(y) * g.width + x];
            }
        }
    }
    return gfx::WriteRgba8(path, w, h, rgba);
}

bool WriteDescriptor(const BuiltFont& font, const std::string& path)
{
    std::string text = DescriptorText(font);
    // Binary mode keeps the LF endings as they are on every platform.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) {
        std::fprintf(stderr, "fontgen: cannot write %s\n", path.c_str());
        return false;
    }
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    // fclose comes first in the expression, so the file is closed even after a short write. Its
    // result counts because buffered bytes may fail only when they are flushed here.
    ok = std::fclose(f) == 0 && ok;
    return ok;
}

}  // namespace fontgen
