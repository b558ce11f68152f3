#pragma once
// Signed distances (pixels, negative inside) and the small shading rules the
// interface images share: coverage, top-left lighting, soft falloffs.
#include <cmath>

#include "Image.h"

namespace gfx {

inline float Len(float x, float y) { return std::sqrt(x * x + y * y); }

// Rounded box spanning [x0, x1] x [y0, y1].
float SdRoundBox(float px, float py, float x0, float y0, float x1, float y1, float radius);
float SdCircle(float px, float py, float cx, float cy, float radius);
float SdSegment(float px, float py, float ax, float ay, float bx, float by);
// Any simple polygon, xy holding n (x, y) pairs.
float SdPolygon(float px, float py, const float* xy, int n);

// Anti-aliased coverage of a shape from its distance (about one pixel wide).
inline float Cover(float d, float soft = 1.0f) { return Clamp01(0.5f - d / soft); }

inline Color Layer(const Color& dst, Color src, float coverage)
{
    src.a *= Clamp01(coverage);
    return Over(dst, src);
}

// Light arrives from the top left: +1 on a slope facing it, -1 facing away.
// (nx, ny) is the outward direction of the slope in image axes (y down).
inline float TopLeftLight(float nx, float ny)
{
    float l = Len(nx, ny);
    if (l <= 1e-6f) {
        return 0;
    }
    return (-nx - ny) * 0.70710678f / l;
}

// A falloff that looks linear once the loader's premultiplied blend squares it.
inline float SoftAlpha(float t) { return std::sqrt(Clamp01(t)); }

// Outward direction of a distance field by central differences.
template <typename Field>
void FieldNormal(const Field& field, float x, float y, float& nx, float& ny)
{
    const float e = 0.5f;
    nx = field(x + e, y) - field(x - e, y);
    ny = field(x, y + e) - field(x, y - e);
}

}  // namespace gfx
