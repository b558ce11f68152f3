/*
 * Builds a square sheet of animation frames by asking the supplied painter for a colour at each
 * cell pixel, fading it near the cell's edge and storing it turned.
 */
#include "Sheet.h"

#include <cmath>

#include "Draw.h"

namespace art {

gfx::Image PaintSheet(int size, const FramePainter& paint)
{
    gfx::Image sheet(size, size);
    // Integer division: a size that is not a multiple of 4 leaves a strip unpainted at the right
    // and bottom.
    const int cell = size / kSheetCells;
    const float half = cell * 0.5f;
    for (int f = 0; f < kSheetFrames; ++f) {
        int ox = (f % kSheetCells) * cell;
        int oy = (f / kSheetCells) * cell;
        for (int y = 0; y < cell; ++y) {
            for (int x = 0; x < cell; ++x) {
                // Stored (x, y) is seen at right = y, up = x.
                float right = y + 0.5f;
                float up = x + 0.5f;
                float u = (right - half) / half;
                float v = (up - half) / half;
                float rp = gfx::Len(right - half, up - half);
                // For a 64 px cell, half is 32, so the fade runs from full at radius 25 to nothing
                // at 30.
                float window = gfx::Smoothstep(half - kSheetGutter, half - kSheetGutter - 5.0f, rp);
                if (window <= 0 || x < kSheetGutter || y < kSheetGutter || x >= cell - kSheetGutter ||
                    y >= cell - kSheetGutter) {
                    continue;
                }
                gfx::Color c = paint(f, u, v);
                c.a = gfx::Clamp01(c.a * window);
                if (c.a > 0) {
                    sheet.At(ox + x, oy + y) = c;
                }
            }
        }
    }
    return sheet;
}

}  // namespace art
