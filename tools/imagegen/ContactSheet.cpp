/*
 * Reads a group's images back from disk, centres them in 340-pixel cells, four to a row in list
 * order, and writes the result as one PNG. It does not call the assets' make functions, so the
 * images must exist first. The first unreadable image ends the run before the sheet is written.
 */
#include "ContactSheet.h"

#include <algorithm>
#include <cstdio>

#include "Png.h"

namespace art {
namespace {

// Quads show cell pixel (x, y) at (right = y, up = x); undo that for viewing.
gfx::Image UprightSheet(const gfx::Image& sheet, int cells)
{
    gfx::Image out(sheet.Width(), sheet.Height());
    // The axis swap below relies on square cells, since a row number becomes a column number.
    int cw = sheet.Width() / cells;
    int ch = sheet.Height() / cells;
    for (int cy = 0; cy < cells; ++cy) {
        for (int cx = 0; cx < cells; ++cx) {
            for (int v = 0; v < ch; ++v) {
                for (int u = 0; u < cw; ++u) {
                    // Upright pixel (u, v), v down: right = u, up = ch - 1 - v.
                    int sx = ch - 1 - v;
                    // In a 64-pixel cell, upright pixel (0, 0) reads stored pixel (63, 0).
                    int sy = u;
                    out.At(cx * cw + u, cy * ch + v) = sheet.At(cx * cw + sx, cy * ch + sy);
                }
            }
        }
    }
    return out;
}

}  // namespace

bool WriteContactSheet(const std::vector<Asset>& assets, const std::string& imageDir, const std::string& outPath)
{
    const int cell = 340;
    const int cols = 4;
    // Rounds up: 9 assets give 12 / 4 = 3 rows.
    int rows = static_cast<int>((assets.size() + cols - 1) / cols);
    gfx::Image sheet(cols * cell, rows * cell, gfx::Hex(0x202020));
    for (int y = 0; y < sheet.Height(); ++y) {
        for (int x = 0; x < sheet.Width(); ++x) {
            if (((x / 10) + (y / 10)) % 2 == 0) {
                sheet.At(x, y) = gfx::Hex(0x2C2C2C);
            }
        }
    }
    for (size_t i = 0; i < assets.size(); ++i) {
        int w = 0;
        int h = 0;
        std::vector<uint8_t> rgba;
        std::string path = imageDir + "/" + assets[i].file;
        if (!gfx::ReadRgba8(path, w, h, rgba)) {
            std::fprintf(stderr, "imagegen: cannot read %s\n", path.c_str());
            return false;
        }
        gfx::Image img = gfx::FromRgba8(w, h, rgba);
        if (assets[i].sheetCells > 0) {
            img = UprightSheet(img, assets[i].sheetCells);
        }
        // Leaves a 5-pixel margin and never enlarges: a 660-pixel side gets k = 0.5 and becomes
        // 330. The floor of 1 below keeps very thin images from vanishing.
        float k = std::min(1.0f, static_cast<float>(cell - 10) / static_cast<float>(std::max(w, h)));
        int tw = std::max(1, static_cast<int>(w * k));
        int th = std::max(1, static_cast<int>(h * k));
        gfx::Image scaled = k < 1.0f ? img.Resized(tw, th) : img;
        int ox = static_cast<int>(i % cols) * cell + (cell - tw) / 2;
        int oy = static_cast<int>(i / cols) * cell + (cell - th) / 2;
        sheet.Paste(scaled, ox, oy);
    }
    return gfx::WritePng(sheet, outPath);
}

}  // namespace art
