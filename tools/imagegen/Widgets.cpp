// Menu buttons (olive plates) and the green HUD buttons of the briefing.
#include <cmath>

#include "Catalogue.h"
#include "Paint.h"

namespace art {
namespace {

using gfx::Color;
using gfx::Hex;
using gfx::Image;

struct PlateStyle
{
    Color top;
    Color bottom;
    Color rim;
    float bevel;      // strength of the edge light
    float highlight;  // the thin light line under the top edge
    float inset;      // shadow cast inwards from the top left (pressed look)
    float brush;      // brushed-metal contrast
    uint32_t seed;
};

// 240 x 50; it is also drawn at 128, 120 and 85 wide and as a 16-pixel slider
// thumb, so it carries no detail that a squeeze would break.
Image Plate(const PlateStyle& s)
{
    const int w = 240;
    const int h = 50;
    Image img(w, h);
    auto field = [](float x, float y) { return gfx::SdRoundBox(x, y, 0.5f, 0.5f, w - 0.5f, h - 0.5f, 4.0f); };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float px = x + 0.5f;
            float py = y + 0.5f;
            float d = field(px, py);
            float cover = gfx::Cover(d);
            if (cover <= 0) {
                continue;
            }
            float t = py / h;
            Color c = gfx::Lerp(s.top, s.bottom, t * t * (3 - 2 * t) * 0.7f + t * 0.3f);
            c = Shade(c, Brushed(px, py, s.seed) * s.brush);
            c = Shade(c, BevelLight(field, px, py, 3.5f) * s.bevel);
            if (s.inset > 0) {
                // Inner shadow from the top and left edges.
                float fromTop = py - 1.5f;
                float fromLeft = px - 1.5f;
                float shadow = std::exp(-fromTop / 5.0f) + 0.6f * std::exp(-fromLeft / 4.0f);
                c = Shade(c, -s.inset * gfx::Clamp01(shadow));
            }
            if (s.highlight > 0) {
                float line = gfx::Clamp01(1.0f - std::fabs(py - 3.0f) / 1.1f);
                float ends = gfx::Smoothstep(4, 24, px) * gfx::Smoothstep(4, 24, w - px);
                c = Shade(c, s.highlight * line * ends);
            }
            // Dark rim, one and a half pixels.
            float rim = gfx::Clamp01(1.0f - (-d - 0.6f) / 1.2f);
            c = gfx::Lerp(c, s.rim, rim * 0.9f);
            c.a = cover;
            img.At(x, y) = c;
        }
    }
    return img;
}

Image MenuButtonNormal()
{
    return Plate({Hex(0x77834A), Hex(0x3D4623), Hex(0x11140A), 0.22f, 0.30f, 0.0f, 0.05f, 11});
}

Image MenuButtonPressed()
{
    return Plate({Hex(0x2E3419), Hex(0x4A5430), Hex(0x0C0E07), -0.16f, 0.0f, 0.45f, 0.04f, 12});
}

Image MenuButtonDisabled()
{
    return Plate({Hex(0x6B6B67), Hex(0x4F4F4C), Hex(0x272726), 0.08f, 0.06f, 0.0f, 0.025f, 13});
}

struct HudStyle
{
    Color fill;
    float fillAlpha;
    Color rim;
    Color bracket;
    float innerGlow;
    float outerGlow;
    float scanlines;
};

// 240 x 74 translucent console panel with a green rim and corner brackets.
Image HudPanel(const HudStyle& s)
{
    const int w = 240;
    const int h = 74;
    const float x0 = 3.5f, y0 = 3.5f, x1 = w - 3.5f, y1 = h - 3.5f;
    Image img(w, h);
    const Color green = Hex(0x00C420);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float px = x + 0.5f;
            float py = y + 0.5f;
            float d = gfx::SdRoundBox(px, py, x0, y0, x1, y1, 6.0f);
            Color c{0, 0, 0, 0};
            if (d < 0.5f) {
                float inside = -d;
                Color fill = s.fill;
                fill.a = s.fillAlpha;
                // Scanlines every third row, with a slow brightness drift.
                if (s.scanlines > 0) {
                    float line = (y % 3 == 0) ? 1.0f : 0.0f;
                    fill = gfx::Lerp(fill, Color{0.0f, 0.55f, 0.12f, fill.a}, line * s.scanlines);
                    fill.a = gfx::Clamp01(fill.a + line * s.scanlines * 0.3f);
                }
                c = fill;
                if (s.innerGlow > 0) {
                    float glow = std::exp(-inside / 7.0f) * s.innerGlow;
                    c = gfx::Layer(c, green, gfx::SoftAlpha(glow) * 0.8f);
                }
                c.a *= gfx::Cover(d);
            }
            // Rim stroke centred on the panel edge.
            float rim = gfx::Cover(std::fabs(d) - 0.9f);
            c = gfx::Layer(c, s.rim, rim);
            // Corner brackets: L shapes just inside each corner.
            float cxs[2] = {x0 + 3.0f, x1 - 3.0f};
            float cys[2] = {y0 + 3.0f, y1 - 3.0f};
            float best = 1e9f;
            for (int i = 0; i < 2; ++i) {
                for (int j = 0; j < 2; ++j) {
                    float cx = cxs[i];
                    float cy = cys[j];
                    float sx = i == 0 ? 1.0f : -1.0f;
                    float sy = j == 0 ? 1.0f : -1.0f;
                    best = std::fmin(best, gfx::SdSegment(px, py, cx, cy, cx + sx * 18.0f, cy));
                    best = std::fmin(best, gfx::SdSegment(px, py, cx, cy, cx, cy + sy * 13.0f));
                }
            }
            c = gfx::Layer(c, s.bracket, gfx::Cover(best - 1.4f));
            if (s.outerGlow > 0 && d > 0.5f) {
                float glow = std::exp(-(d - 0.5f) / 1.2f) * s.outerGlow * gfx::Smoothstep(3.0f, 0.8f, d);
                c = gfx::Layer(c, green, gfx::SoftAlpha(glow) * 0.6f);
            }
            img.At(x, y) = c;
        }
    }
    return img;
}

Image HudButtonNormal()
{
    return HudPanel({Hex(0x020604), 0.58f, Hex(0x00C420, 0.9f), Hex(0x3CFF5C), 0.32f, 0.5f, 0.16f});
}

Image HudButtonPressed()
{
    return HudPanel({Hex(0x006A14), 0.62f, Hex(0x55FF70), Hex(0xA8FFB4), 0.55f, 0.8f, 0.2f});
}

Image HudButtonDisabled()
{
    return HudPanel({Hex(0x050706), 0.42f, Hex(0x3E5A43, 0.75f), Hex(0x55705A, 0.85f), 0.0f, 0.0f, 0.05f});
}

}  // namespace

std::vector<Asset> WidgetAssets()
{
    return {
        {"MenuButtonNormal.png", MenuButtonNormal, 0},   {"MenuButtonPressed.png", MenuButtonPressed, 0},
        {"MenuButtonDisabled.png", MenuButtonDisabled, 0}, {"HudButtonNormal.png", HudButtonNormal, 0},
        {"HudButtonPressed.png", HudButtonPressed, 0},   {"HudButtonDisabled.png", HudButtonDisabled, 0},
    };
}

}  // namespace art
