// Badges, icons, the crosshair, the dog tag and the small preloaded panels.
#include <algorithm>
#include <cmath>

#include "Catalogue.h"
#include "Paint.h"

namespace art {
namespace {

using gfx::Color;
using gfx::Hex;
using gfx::Image;

// A soft shadow of a shape, as straight-alpha black.
Color Shadow(float distance, float blur, float strength)
{
    // Distance is negative inside the shape, so the falloff is full at -blur, half on the outline
    // and zero at +blur.
    float a = gfx::SoftAlpha(1.0f - gfx::Smoothstep(-blur, blur, distance)) * strength;
    return {0, 0, 0, a};
}

// Round gunmetal badge with a light arrow pointing left.
Image Back()
{
    Image img(64, 64);
    const float cx = 32, cy = 31, r = 27;
    // Seven x, y pairs starting at the tip; the outline mirrors about y = 31, the badge centre, so
    // move both together.
    const float arrow[] = {15, 31, 30, 17.5f, 30, 26, 47, 26, 47, 36, 30, 36, 30, 44.5f};
    auto ring = [&](float x, float y) { return gfx::SdCircle(x, y, cx, cy, r); };
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // Shapes are measured at pixel centres, hence the half-pixel offset.
            float px = x + 0.5f;
            float py = y + 0.5f;
            Color c = Shadow(gfx::SdCircle(px, py, cx + 1.0f, cy + 2.0f, r), 3.0f, 0.55f);
            float d = ring(px, py);
            // Skips the face shading outside the badge, but keeps the half-pixel fringe so that
            // the edge can blend.
            if (d < 0.5f) {
                float hx = (px - cx) / r;
                float hy = (py - cy) / r;
                // Lit from the upper left: hx = hy = -0.5 gives the light colour, and 0.5 for both
                // gives the dark one.
                Color face = gfx::Lerp(Hex(0x5B636B), Hex(0x23272C), gfx::Clamp01(0.5f + 0.5f * (hx + hy)));
                face = Shade(face, Brushed(px * 2.0f, py, 9) * 0.05f);
                // Bevelled rim and an inner shadow line.
                face = Shade(face, BevelLight(ring, px, py, 4.0f) * 0.45f);
                // Distance from a circle 4.5 pixels inside the rim, at radius 22.5; the dark line
                // fades out one pixel to either side.
                float inner = std::fabs(d + 4.5f);
                face = Shade(face, -0.35f * gfx::Clamp01(1.0f - inner));
                face = gfx::Lerp(face, Hex(0x15181B), gfx::Clamp01(1.0f - (-d) / 1.2f) * 0.8f);
                c = gfx::Layer(c, face, gfx::Cover(d));
            }
            // Subtracting 0.6 from a distance grows the shape by 0.6 pixel.
            float ad = gfx::SdPolygon(px, py, arrow, 7) - 0.6f;
            float as = gfx::SdPolygon(px - 1.0f, py - 1.5f, arrow, 7) - 0.6f;
            // The offset shadow goes down before the arrow, which would otherwise be darkened by
            // it.
            c = gfx::Layer(c, Color{0, 0, 0, 1}, gfx::Cover(as, 2.0f) * 0.55f);
            Color light = gfx::Lerp(Hex(0xF2F3EE), Hex(0xC5CAC9), gfx::Clamp01((py - 17.0f) / 28.0f));
            c = gfx::Layer(c, light, gfx::Cover(ad));
            img.At(x, y) = c;
        }
    }
    return img;
}

// Two rounded light bars with a dark halo so they read over a bright sky.
Image Pause()
{
    Image img(48, 48);
    for (int y = 0; y < 48; ++y) {
        for (int x = 0; x < 48; ++x) {
            float px = x + 0.5f;
            float py = y + 0.5f;
            // The minimum of two distances joins the shapes. The bars span 11 to 21 and 27 to 37,
            // so they mirror about x = 24, the middle of the image.
            float d = std::min(gfx::SdRoundBox(px, py, 11, 9, 21, 39, 3.0f), gfx::SdRoundBox(px, py, 27, 9, 37, 39, 3.0f));
            Color c = Shadow(d - 1.0f, 3.5f, 0.5f);
            Color bar = gfx::Lerp(Hex(0xFAFAF4), Hex(0xD2D4CE), gfx::Clamp01((py - 9.0f) / 30.0f));
            c = gfx::Layer(c, bar, gfx::Cover(d));
            img.At(x, y) = c;
        }
    }
    return img;
}

// Green reticle, symmetric about (32, 32): ring with four gaps, ticks, dot, glow.
Image Target()
{
    Image img(64, 64);
    const float c0 = 32.0f;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            // The centre lies between pixels 31 and 32, which get offsets -0.5 and 0.5, so the two
            // halves match exactly.
            float px = x + 0.5f - c0;
            float py = y + 0.5f - c0;
            float r = gfx::Len(px, py);
            // Folding both axes to positive values lets one quadrant describe all four.
            float ax = std::fabs(px);
            float ay = std::fabs(py);
            // Ring broken where the ticks cross it.
            float ring = std::fabs(r - 17.0f) - 1.2f;
            // Distance to the nearer axis. Taking the maximum with 4.5 - gap cuts the ring away
            // within 4.5 pixels of either axis.
            float gap = std::min(ax, ay);
            ring = std::max(ring, 4.5f - gap);
            // Ticks on the axes, from 11 to 25 out.
            float tick = std::min(gfx::SdSegment(ax, ay, 11.0f, 0, 25.0f, 0), gfx::SdSegment(ax, ay, 0, 11.0f, 0, 25.0f)) - 1.0f;
            float dot = r - 1.9f;
            float d = std::min(std::min(ring, tick), dot);
            Color c = Shadow(d - 0.5f, 2.5f, 0.35f);
            // The exponential alone would never reach zero; the smoothstep ends the glow 4 pixels
            // out, well before the image border.
            float glow = std::exp(-std::max(d, 0.0f) / 2.5f) * 0.55f * gfx::Smoothstep(4.0f, 0.5f, d);
            c = gfx::Layer(c, Hex(0x00C420), gfx::SoftAlpha(glow));
            // The stroke is pale at its edge and reaches full green about 0.67 pixel inside, where
            // 0.67 * 0.9 + 0.4 is 1.
            Color stroke = gfx::Lerp(Hex(0x7CFF8E), Hex(0x00C420), gfx::Clamp01(-d * 0.9f + 0.4f));
            c = gfx::Layer(c, stroke, gfx::Cover(d));
            img.At(x, y) = c;
        }
    }
    return img;
}

// Red cross on a light disc.
Image Health()
{
    Image img(32, 32);
    // One function serves both the outline and the bevel, so the lighting follows the shape when
    // it is changed.
    auto disc = [](float x, float y) { return gfx::SdCircle(x, y, 16, 15.5f, 13.5f); };
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            float px = x + 0.5f;
            float py = y + 0.5f;
            Color c = Shadow(gfx::SdCircle(px, py, 16.6f, 16.6f, 13.5f), 1.8f, 0.5f);
            float d = disc(px, py);
            if (d < 0.5f) {
                Color face = gfx::Lerp(Hex(0xFFFFF8), Hex(0xC9C7BD), gfx::Clamp01((px + py - 6.0f) / 26.0f));
                face = Shade(face, BevelLight(disc, px, py, 2.5f) * 0.3f);
                face = gfx::Lerp(face, Hex(0x6F6D66), gfx::Clamp01(1.0f - (-d) / 1.0f) * 0.7f);
                c = gfx::Layer(c, face, gfx::Cover(d));
            }
            // Both arms are 17 long and 6 wide and meet at (16, 15.5), the centre of the disc.
            float cross = std::min(gfx::SdRoundBox(px, py, 7.5f, 12.5f, 24.5f, 18.5f, 1.2f),
                                   gfx::SdRoundBox(px, py, 13, 7, 19, 24, 1.2f));
            Color red = gfx::Lerp(Hex(0xF03A2E), Hex(0xA9120E), gfx::Clamp01((py - 7.0f) / 17.0f));
            c = gfx::Layer(c, red, gfx::Cover(cross));
            img.At(x, y) = c;
        }
    }
    return img;
}

// Light brushed-steel tag with a hole on the left and a plain centre for text.
Image DogTag()
{
    const int w = 260;
    const int h = 120;
    Image img(w, h);
    const float hx = 20.0f, hy = 60.0f;
    auto tag = [&](float x, float y) {
        float body = gfx::SdRoundBox(x, y, 3, 4, 255, 114, 28.0f);
        // Positive inside the hole, so the maximum below subtracts it from the body: at the hole's
        // centre the result is 6, which counts as outside. The bevel uses this same field and
        // therefore follows the hole as well.
        float hole = 6.0f - gfx::Len(x - hx, y - hy);
        return std::max(body, hole);
    };
    auto ridge = [](float x, float y) { return gfx::SdRoundBox(x, y, 11, 12, 247, 106, 21.0f); };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float px = x + 0.5f;
            float py = y + 0.5f;
            Color c = Shadow(gfx::SdRoundBox(px - 2.0f, py - 3.0f, 3, 4, 255, 114, 28.0f), 3.0f, 0.45f);
            // The hole lets the shadow through too.
            float holeShadow = gfx::Len(px - hx - 2.0f, py - hy - 3.0f) - 6.0f;
            // Clears the shadow within 5.5 pixels of the shifted hole centre and restores it fully
            // at 6.5.
            c.a *= gfx::Clamp01(holeShadow + 0.5f);
            float d = tag(px, py);
            if (d < 0.5f) {
                Color steel = gfx::Lerp(Hex(0xD9DDE1), Hex(0xAEB3B8), gfx::Clamp01(py / h));
                steel = Shade(steel, Brushed(px, py, 21) * 0.06f);
                // Soft diagonal reflection across the tag.
                float band = std::exp(-std::pow((px * 0.35f - py + 20.0f) / 40.0f, 2.0f));
                // The band is centred where py = 0.35 * px + 20, so at px = 100 it crosses py =
                // 55; 40 pixels above or below that it has dropped to about 37 percent.
                steel = Shade(steel, 0.12f * band);
                steel = Shade(steel, BevelLight(tag, px, py, 3.0f) * 0.35f);
                // Pressed ridge a few pixels in from the edge.
                float rd = ridge(px, py);
                float rnx, rny;
                gfx::FieldNormal(ridge, px, py, rnx, rny);
                // The light fades to nothing 2.2 pixels to either side of the ridge line.
                float ridgeLight = gfx::TopLeftLight(rnx, rny) * gfx::Clamp01(1.0f - std::fabs(rd) / 2.2f);
                // The sign flips across the line, so one side brightens where the other darkens,
                // which makes it look like a fold in the metal.
                steel = Shade(steel, (rd > 0 ? 0.28f : -0.28f) * ridgeLight);
                // Rolled rim round the hole.
                float hr = gfx::Len(px - hx, py - hy);
                if (hr < 10.0f) {
                    // Runs from 0 at 10 pixels from the hole's centre to 1 at 6 pixels, the hole's
                    // edge.
                    float k = gfx::Clamp01((10.0f - hr) / 4.0f);
                    float lx = (px - hx) / std::max(hr, 0.001f);
                    float ly = (py - hy) / std::max(hr, 0.001f);
                    // The directional part is negated because the rim slopes down towards the
                    // hole; the constant part darkens it slightly all round.
                    steel = Shade(steel, -0.3f * k * gfx::TopLeftLight(lx, ly) - 0.08f * k);
                }
                steel = gfx::Lerp(steel, Hex(0x73787D), gfx::Clamp01(1.0f - (-d) / 1.0f) * 0.6f);
                c = gfx::Layer(c, steel, gfx::Cover(d));
            }
            img.At(x, y) = c;
        }
    }
    return img;
}

// The gradient runs from top to top + height and holds its end colours beyond that; seed selects
// the brushing pattern.
Color Brass(float px, float py, float top, float height, uint32_t seed)
{
    Color c = gfx::Lerp(Hex(0xE2BE62), Hex(0x86642A), gfx::Clamp01((py - top) / height));
    return Shade(c, Brushed(px, py, seed) * 0.08f);
}

// Brass plaque with an engraved border and four screws.
Image Plaque()
{
    const int w = 256;
    const int h = 64;
    Image img(w, h);
    // The plate stops at y = 61 to leave room for the shadow, which is drawn 2 pixels lower and so
    // ends at 63 of 64.
    auto body = [](float x, float y) { return gfx::SdRoundBox(x, y, 1, 1, 255, 61, 6.0f); };
    auto border = [](float x, float y) { return gfx::SdRoundBox(x, y, 9, 9, 247, 53, 3.0f); };
    // The screw rows at 16 and 46 mirror about y = 31, the middle of the plate rather than of the
    // image.
    const float screws[][2] = {{16, 16}, {240, 16}, {16, 46}, {240, 46}};
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float px = x + 0.5f;
            float py = y + 0.5f;
            Color c = Shadow(gfx::SdRoundBox(px - 1.0f, py - 2.0f, 1, 1, 255, 61, 6.0f), 2.0f, 0.5f);
            float d = body(px, py);
            if (d < 0.5f) {
                Color b = Brass(px, py, 0, h, 31);
                b = Shade(b, BevelLight(body, px, py, 4.0f) * 0.4f);
                float e = border(px, py);
                b = Shade(b, -0.4f * gfx::Clamp01(1.0f - std::fabs(e)));
                // Highlight beside the groove. The one-pixel shift puts it 2.2 pixels inside the
                // line at the top and left, but only 0.2 inside at the bottom and right, where it
                // softens the groove instead.
                b = Shade(b, 0.25f * gfx::Clamp01(1.0f - std::fabs(border(px - 1, py - 1) + 1.2f)));
                for (const auto& s : screws) {
                    float sd = gfx::SdCircle(px, py, s[0], s[1], 4.0f);
                    if (sd < 0.5f) {
                        float lx = (px - s[0]) / 4.0f;
                        float ly = (py - s[1]) / 4.0f;
                        Color head = Shade(Hex(0xB89A52), (-lx - ly) * 0.3f);
                        // The slot reaches about 3.35 + 0.6 = 3.95 pixels from the centre, just
                        // within the head's radius of 4.
                        float slot = gfx::SdSegment(px, py, s[0] - 3.0f, s[1] + 1.5f, s[0] + 3.0f, s[1] - 1.5f) - 0.6f;
                        head = gfx::Lerp(head, Hex(0x3A2C12), gfx::Cover(slot));
                        // Mixed into the brass instead of layered on the image, so the plate's own
                        // edge coverage is applied once, at the end.
                        b = gfx::Lerp(b, head, gfx::Cover(sd));
                    }
                }
                b = gfx::Lerp(b, Hex(0x4A3614), gfx::Clamp01(1.0f - (-d)) * 0.7f);
                c = gfx::Layer(c, b, gfx::Cover(d));
            }
            img.At(x, y) = c;
        }
    }
    return img;
}

// Dark slate panel with a brass hairline.
Image MessageBoxBack()
{
    const int w = 256;
    const int h = 128;
    Image img(w, h);
    auto body = [](float x, float y) { return gfx::SdRoundBox(x, y, 1, 1, 255, 127, 10.0f); };
    auto line = [](float x, float y) { return gfx::SdRoundBox(x, y, 7, 7, 249, 121, 6.0f); };
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            float px = x + 0.5f;
            float py = y + 0.5f;
            float d = body(px, py);
            // Pixels outside keep the image's initial value; this panel has no shadow to draw
            // there.
            if (d >= 0.5f) {
                continue;
            }
            Color c = gfx::Lerp(Hex(0x27303A), Hex(0x141A20), gfx::Clamp01(py / h));
            c = Shade(c, gfx::Fbm2(px / 50.0f, py / 50.0f, 81, 3) * 0.05f);
            c = Shade(c, BevelLight(body, px, py, 3.0f) * 0.25f);
            // A band 1.4 pixels wide, centred 6 pixels in from the panel's edge.
            c = gfx::Lerp(c, Hex(0xC09A48), gfx::Cover(std::fabs(line(px, py)) - 0.7f));
            // Set after the colour steps, so it replaces whatever alpha they left; 240 / 255 keeps
            // the panel slightly translucent.
            c.a = gfx::Cover(d) * (240.0f / 255.0f);
            img.At(x, y) = c;
        }
    }
    return img;
}

// A list on a card, struck through with a red cross.
Image ClearScores()
{
    Image img(32, 32);
    for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 32; ++x) {
            float px = x + 0.5f;
            float py = y + 0.5f;
            float card = gfx::SdRoundBox(px, py, 6, 4, 26, 28, 2.0f);
            Color c = Shadow(card - 0.5f, 1.5f, 0.45f);
            Color paper = gfx::Lerp(Hex(0xF1EEE2), Hex(0xCFCBBE), gfx::Clamp01(py / 32.0f));
            // Greys the outermost pixel of the card: the weight is 0.8 on the outline and 0 one
            // pixel inside.
            paper = gfx::Lerp(paper, Hex(0x7A766C), gfx::Clamp01(1.0f + card) * 0.8f);
            c = gfx::Layer(c, paper, gfx::Cover(card));
            for (int i = 0; i < 4; ++i) {
                // The rows fall at 9, 14, 19 and 24, within the card's span of 4 to 28.
                float ly = 9.0f + i * 5.0f;
                float bullet = gfx::SdCircle(px, py, 10.0f, ly, 1.3f);
                float rule = gfx::SdSegment(px, py, 13.5f, ly, 22.5f, ly) - 0.8f;
                c = gfx::Layer(c, Hex(0x39404A), gfx::Cover(std::min(bullet, rule)));
            }
            // The diagonals cross at (16, 16), the centre of both card and image; the distance of
            // 2.2 gives strokes 4.4 wide with round ends.
            float cross = std::min(gfx::SdSegment(px, py, 7, 7, 25, 25), gfx::SdSegment(px, py, 25, 7, 7, 25)) - 2.2f;
            // A faint dark border, 0.8 pixel wider than the cross, separates the red from the list
            // behind it.
            c = gfx::Layer(c, Color{0, 0, 0, 1}, gfx::Cover(cross - 0.8f, 1.5f) * 0.4f);
            Color red = gfx::Lerp(Hex(0xF0412F), Hex(0xB01510), gfx::Clamp01(py / 32.0f));
            c = gfx::Layer(c, red, gfx::Cover(cross));
            img.At(x, y) = c;
        }
    }
    return img;
}

}  // namespace

// The entries hold painter functions, so nothing is drawn until make is called. A cell count of 0
// marks single images, which the contact sheet leaves unturned.
std::vector<Asset> IconAssets()
{
    return {
        {"back.png", Back, 0},           {"pause-32x32.png", Pause, 0},          {"target.png", Target, 0},
        {"icon_health.png", Health, 0},  {"DogTag.png", DogTag, 0},              {"MessageBoxBack.png", MessageBoxBack, 0},
        {"ClearScores-32x32.png", ClearScores, 0}, {"plaque.png", Plaque, 0},
    };
}

}  // namespace art
