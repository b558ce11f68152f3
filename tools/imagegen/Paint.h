#pragma once
// Small colour rules shared by the hand-drawn images.
#include "Draw.h"
#include "Image.h"
#include "Noise.h"

namespace art {

// Positive amounts lighten towards white, negative ones darken.
inline gfx::Color Shade(const gfx::Color& c, float amount)
{
    if (amount >= 0) {
        gfx::Color w{1, 1, 1, c.a};
        return gfx::Lerp(c, w, gfx::Clamp01(amount));
    }
    return gfx::Scale(c, 1.0f + gfx::Clamp(amount, -1, 0));
}

// Horizontal brushing: long streaks plus a little per-pixel grain, about [-1, 1].
inline float Brushed(float x, float y, uint32_t seed)
{
    float streak = gfx::Fbm2(x * 0.012f, y * 0.55f, seed, 3);
    float grain = gfx::Unit2(static_cast<int>(x), static_cast<int>(y), seed ^ 0xB1u) - 0.5f;
    return streak * 0.7f + grain * 0.6f;
}

// Bevel light of a shape edge: strongest at the edge, gone `width` pixels inside.
template <typename Field>
float BevelLight(const Field& field, float x, float y, float width)
{
    float inside = -field(x, y);
    if (inside < 0 || inside > width) {
        return 0;
    }
    float nx, ny;
    gfx::FieldNormal(field, x, y, nx, ny);
    float k = 1.0f - inside / width;
    return gfx::TopLeftLight(nx, ny) * k;
}

}  // namespace art
