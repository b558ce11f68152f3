// Full-screen menu backdrops, 320 x 480.
#include <algorithm>
#include <cmath>

#include "Catalogue.h"
#include "Paint.h"

namespace art {
namespace {

using gfx::Color;
using gfx::Hex;
using gfx::Image;

// The scenes also use literal positions laid out for this size, such as the centre column 160, so
// changing these two constants alone would leave shapes and vignettes misplaced.
constexpr int kW = 320;
constexpr int kH = 480;

// One colour key of a gradient; Ramp needs its keys in ascending order of at.
struct Stop
{
    float at;
    uint32_t rgb;
};

// Finds the first key at or beyond v and blends from the key before it, holding the end colours
// outside the range. With the menu sky, v = 170 is a quarter of the way from 140 to 260, and
// easing turns 0.25 into about 0.16. Needs n of at least 1.
Color Ramp(const Stop* stops, int n, float v)
{
    if (v <= stops[0].at) {
        return Hex(stops[0].rgb);
    }
    for (int i = 1; i < n; ++i) {
        if (v <= stops[i].at) {
            // The divisor cannot be zero: earlier tests have already established that v lies above
            // stops[i - 1].at.
            float t = (v - stops[i - 1].at) / (stops[i].at - stops[i - 1].at);
            t = t * t * (3 - 2 * t);
            return gfx::Lerp(Hex(stops[i - 1].rgb), Hex(stops[i].rgb), t);
        }
    }
    return Hex(stops[n - 1].rgb);
}

// Approximate signed distance, negative inside and zero on the outline. It is exact for circles
// but short along the longer axis: with radii 8 and 4, a point 8 px beyond the long tip gives 4.
float Ellipse(float px, float py, float cx, float cy, float rx, float ry)
{
    float k = gfx::Len((px - cx) / rx, (py - cy) / ry);
    return (k - 1.0f) * std::min(rx, ry);
}

// Searchlight cone: brightness at p of a beam from o along unit d.
float Beam(float px, float py, float ox, float oy, float dx, float dy, float spread)
{
    float rx = px - ox;
    float ry = py - oy;
    float along = rx * dx + ry * dy;
    // Without this cut the beam would also shine backwards, since perp ignores which side of the
    // lamp the point is on.
    if (along <= 0) {
        return 0;
    }
    // The cross product equals the distance from the beam's axis only because (dx, dy) has length
    // 1.
    float perp = std::fabs(rx * dy - ry * dx);
    // The cone starts 1.5 px wide and opens with distance: at 200 px and a spread of 0.05 it is
    // 11.5. One width off the axis, the core has dropped to about 0.11.
    float width = 1.5f + along * spread;
    float core = std::exp(-2.2f * (perp / width) * (perp / width));
    return core * std::exp(-along / 420.0f);
}

// A searchlight drum tilted along its beam (ax, ay), as a distance field.
float Lamp(float px, float py, float cx, float cy, float ax, float ay, float halfLength, float halfWidth)
{
    float rx = px - cx;
    float ry = py - cy;
    float along = rx * ax + ry * ay;
    float across = rx * ay - ry * ax;
    // The point is now in the drum's own axes, so an upright box does for any tilt. This relies on
    // (ax, ay) being a unit vector.
    return gfx::SdRoundBox(across, along, -halfWidth, -halfLength, halfWidth, halfLength, 1.5f);
}

// Gun pit, berm and distant ridge: the dark foreground, as a distance field.
float Foreground(float px, float py)
{
    // y grows downwards, so ridge - py is negative below the skyline. The last term lifts the
    // ridge by up to 4 px at the left, where the far lamp stands.
    float ridge = 449.0f + 4.0f * gfx::Fbm2(px / 45.0f, 3.1f, 71, 4) - 4.0f * gfx::Smoothstep(110, 10, px);
    float d = ridge - py;
    // Sandbag ring of the pit on the right, two courses high.
    float bags = 1e9f;
    for (int row = 0; row < 2; ++row) {
        for (int i = 0; i < 14; ++i) {
            // The upper course is shifted by about half a bag so that its joints fall over the
            // bags beneath.
            float cx = 176.0f + i * 11.5f + (row == 1 ? 5.5f : 0.0f);
            if (cx > 330) {
                break;
            }
            float rise = gfx::Smoothstep(160, 215, cx) * gfx::Smoothstep(335, 292, cx);
            float cy = 452.0f - row * 8.5f - 6.0f * rise;
            // The upper course is laid only where the berm has risen enough, so the wall steps
            // down at its ends.
            if (row == 1 && rise < 0.4f) {
                continue;
            }
            // Hashing the bag's indices, not the pixel, gives each bag the same jitter and size at
            // every pixel; otherwise its outline would break up.
            uint32_t h = gfx::Hash2(i, row, 404);
            float jx = (gfx::Unit(h) - 0.5f) * 3.0f;
            float rx = 7.6f + 1.4f * gfx::Unit(h >> 3);
            float ry = 3.9f + 0.8f * gfx::Unit(h >> 7);
            bags = std::min(bags, Ellipse(px, py, cx + jx, cy, rx, ry));
            // A block from the bag's centre down to y = 458 closes the gaps under the rounded
            // shapes.
            bags = std::min(bags, gfx::SdRoundBox(px, py, cx + jx - rx * 0.85f, cy, cx + jx + rx * 0.85f, 458.0f, 1.0f));
        }
    }
    d = std::min(d, bags);
    // Everything below y = 455 is solid whatever the ridge noise does. Taking the minimum joins
    // shapes, as a point is inside the union when any one distance is negative.
    d = std::min(d, 455.0f - py);
    // The twin-barrelled gun: mount, shield and barrels pointing up and right.
    const float mount[] = {236, 450, 249, 426, 272, 426, 284, 450};
    d = std::min(d, gfx::SdPolygon(px, py, mount, 4));
    const float shield[] = {240, 432, 251, 411, 275, 415, 279, 434};
    d = std::min(d, gfx::SdPolygon(px, py, shield, 4));
    // A unit vector 60 degrees above the horizontal; y is negative because up is towards smaller
    // y.
    const float bx = 0.5f, by = -0.866f;
    for (int i = 0; i < 2; ++i) {
        float ox = 258.0f + i * 7.0f;
        float oy = 420.0f + i * 2.0f;
        // Subtracting a radius from the distance to a segment gives a round-ended bar, here 66 px
        // long and 3.6 px thick.
        d = std::min(d, gfx::SdSegment(px, py, ox, oy, ox + bx * 66, oy + by * 66) - 1.8f);
        d = std::min(d, gfx::SdSegment(px, py, ox + bx * 57, oy + by * 57, ox + bx * 64, oy + by * 64) - 2.7f);
    }
    // Searchlight drum beside the gun, and a second one far off on the left.
    d = std::min(d, Lamp(px, py, 204, 436, -0.1736f, -0.9848f, 7.0f, 6.0f));
    d = std::min(d, gfx::SdRoundBox(px, py, 200, 438, 208, 448, 1.0f));
    // Both drum tilts repeat the beam directions bB and bA in MenuBackground, and the beams start
    // a few pixels along them from the drum centres. Move a lamp and its beam and glare must move
    // too.
    d = std::min(d, Lamp(px, py, 30, 442, 0.3420f, -0.9397f, 4.0f, 3.5f));
    d = std::min(d, gfx::SdRoundBox(px, py, 27, 443, 33, 449, 0.8f));
    return d;
}

// Paints each pixel back to front: sky, glow, stars, clouds, beams, ground, lamp glare, then the
// overall darkening and grain. The order matters, since later layers cover earlier ones and the
// beams need the cloud densities.
Image MenuBackground()
{
    static const Stop sky[] = {{0, 0x05081A},   {140, 0x0B1130}, {260, 0x1E2148}, {340, 0x3C2A4E},
                               {400, 0x7B3C46}, {430, 0xC2573A}, {450, 0xF4944A}};
    Image img(kW, kH);
    const Color warm = Hex(0xFF9548);
    const Color beamColor = Hex(0xCCD8FF);
    const float bA[2] = {0.3420f, -0.9397f};  // from the far lamp, up and right
    const float bB[2] = {-0.1736f, -0.9848f};  // from the pit, up and a little left
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            float px = x + 0.5f;
            float py = y + 0.5f;
            Color c = Ramp(sky, 7, py);
            // Calm behind the button column, dark behind the title.
            float calm = gfx::Smoothstep(20, 50, px) * gfx::Smoothstep(300, 270, px) *
                         gfx::Smoothstep(85, 115, py) * gfx::Smoothstep(405, 375, py);
            // At full calm the high clouds keep 0.4 of their strength and the low bank 0.55 + 0.45
            // * 0.4 = 0.73.
            float contrast = 1.0f - 0.6f * calm;

            // Glow of the sunken sun behind the ridge.
            float gx = (px - 205.0f) / 190.0f;
            float gy = (py - 452.0f) / 75.0f;
            // Kept for later as well: the rim light on the foreground grows with this same glow.
            float glow = std::exp(-(gx * gx + gy * gy));
            c = Shade(c, 0.0f);
            c = gfx::Lerp(c, warm, glow * 0.45f);

            // Faint stars high up.
            float star = gfx::Unit2(x, y, 901);
            if (star > 0.9965f && py < 300) {
                // Rescales the narrow range above the threshold to 0..1, so stars differ in
                // brightness: 0.999 gives about 0.71.
                float b = (star - 0.9965f) / 0.0035f;
                c = Shade(c, b * 0.55f * gfx::Smoothstep(300, 120, py));
            }

            // Two cloud decks: thin high streaks and a lit bank above the horizon.
            float hi = gfx::Fbm2(px / 150.0f, py / 34.0f, 17, 5);
            float hiBand = gfx::Smoothstep(90, 170, py) * gfx::Smoothstep(330, 230, py);
            float hiDen = gfx::Smoothstep(0.02f, 0.45f, hi + 0.1f * hiBand - 0.12f) * hiBand;
            float lo = gfx::Fbm2(px / 110.0f, py / 26.0f, 29, 5);
            float loBand = gfx::Smoothstep(305, 375, py) * gfx::Smoothstep(448, 412, py);
            float loDen = gfx::Smoothstep(-0.05f, 0.35f, lo + 0.15f * loBand - 0.05f) * loBand;
            float loBelow = gfx::Fbm2(px / 110.0f, (py + 5.0f) / 26.0f, 29, 5);
            // The same noise sampled 5 px lower gives a vertical slope. Where the cloud is denser
            // than just beneath it, its underside faces the low sun and lights up; a difference of
            // 0.05 gives 0.55, and flat cloud stays at 0.25.
            float lit = gfx::Clamp01((lo - loBelow) * 6.0f + 0.25f);
            Color hiColor = gfx::Lerp(Hex(0x1A1E3A), Hex(0x6A3C52), gfx::Smoothstep(150, 330, py));
            Color loColor = gfx::Lerp(Hex(0x2A2238), gfx::Lerp(Hex(0x7A3A3A), Hex(0xE8864A), lit), lit * 0.85f);
            c = gfx::Lerp(c, hiColor, hiDen * 0.75f * contrast);
            c = gfx::Lerp(c, loColor, loDen * 0.9f * (0.55f + 0.45f * contrast));

            // Searchlights, scattering more where they cross cloud, fading with height.
            float haze = 0.75f + 0.35f * gfx::Fbm2(px / 40.0f, py / 40.0f, 33, 3);
            float beams = Beam(px, py, 31, 439, bA[0], bA[1], 0.045f) + Beam(px, py, 203, 430, bB[0], bB[1], 0.05f);
            // Cloud density feeds the beams here, and the height step removes them altogether
            // above y = 40.
            beams *= haze * (0.55f + 1.2f * (hiDen + loDen)) * gfx::Smoothstep(40, 240, py);
            beams *= 1.0f - 0.45f * calm;
            c = gfx::Lerp(c, beamColor, gfx::Clamp01(beams * 0.32f));

            // Foreground silhouettes with a warm rim on their upper edges.
            float fd = Foreground(px, py);
            float cover = gfx::Cover(fd);
            if (cover > 0) {
                Color ground = gfx::Lerp(Hex(0x120E16), Hex(0x040407), gfx::Smoothstep(446, 480, py));
                float nx, ny;
                gfx::FieldNormal(Foreground, px, py, nx, ny);
                // The rim is limited to the outer 2.2 px of the silhouette and to normals pointing
                // up, where ny is negative; sides facing down stay dark.
                float rim = gfx::Smoothstep(-2.2f, 0.0f, fd) * gfx::Clamp01(-ny * 1.5f);
                ground = gfx::Lerp(ground, Hex(0xB85C34), rim * 0.55f * (0.4f + glow));
                c = gfx::Lerp(c, ground, cover);
            }
            // Glare of the two lamps.
            float lampA = std::exp(-gfx::Len(px - 31.4f, py - 438.5f) / 2.0f);
            float lampB = std::exp(-gfx::Len(px - 202.8f, py - 429.5f) / 2.6f);
            // Added after the ground so that the glare spills over the dark drums.
            c = gfx::Lerp(c, Hex(0xF4F6FF), gfx::Clamp01(lampA * 0.9f + lampB * 0.9f));

            // Darker behind the title, vignette, film grain.
            float title = gfx::Smoothstep(10, 40, py) * gfx::Smoothstep(105, 80, py);
            c = Shade(c, -0.35f * title);
            float vx = (px - 160.0f) / 200.0f;
            float vy = (py - 250.0f) / 290.0f;
            // The squared radius reaches 1.25 just before the corners, which therefore lose the
            // full 55 percent.
            c = Shade(c, -0.55f * gfx::Smoothstep(0.55f, 1.25f, vx * vx + vy * vy));
            // Grain comes after the darkening steps so that they do not weaken it.
            c = Shade(c, (gfx::Unit2(x, y, 77) - 0.5f) * 0.07f);
            c.a = 1.0f;
            img.At(x, y) = c;
        }
    }
    return img;
}

// Dark olive gunmetal plate with a bevelled rim; also squeezed to 260 x 220.
Image MenuBackgroundAlt2()
{
    Image img(kW, kH);
    // The outlines are callables because BevelLight has to evaluate the field itself to find the
    // edge normal.
    auto outer = [](float x, float y) { return gfx::SdRoundBox(x, y, 0, 0, kW, kH, 6.0f); };
    auto groove = [](float x, float y) { return gfx::SdRoundBox(x, y, 14, 14, kW - 14, kH - 14, 5.0f); };
    const float rivets[][2] = {{24, 24}, {kW - 24, 24}, {24, kH - 24}, {kW - 24, kH - 24}, {160, 24}, {160, kH - 24}};
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            float px = x + 0.5f;
            float py = y + 0.5f;
            Color c = gfx::Lerp(Hex(0x40462F), Hex(0x2A2E20), gfx::Smoothstep(0, kH, py));
            c = gfx::Lerp(c, Hex(0x3A3E40), 0.35f);
            // Broad light from the top left across the plate.
            float sheen = gfx::Smoothstep(520, 0, px + py * 0.8f);
            c = Shade(c, 0.10f * sheen);
            c = Shade(c, Brushed(px, py, 5) * 0.07f);
            // Mottled wear.
            c = Shade(c, gfx::Fbm2(px / 60.0f, py / 60.0f, 41, 4) * 0.08f);
            // Outer bevel of the plate.
            c = Shade(c, BevelLight(outer, px, py, 9.0f) * 0.32f);
            // Engraved groove: dark line, light lip below and right.
            float g = std::fabs(groove(px, py));
            // The absolute distance darkens both sides of the outline alike: fully within 0.3 px,
            // fading out by 1.3 px.
            c = Shade(c, -0.45f * gfx::Clamp01(1.3f - g));
            float lip = groove(px - 1.2f, py - 1.2f);
            // The shifted outline puts the highlight beside the groove. On the top run, at y = 14,
            // it peaks at 14 + 1.2 + 1.3 = 16.5; on the bottom run, at 466, it peaks at 465.9, on
            // the dark line itself.
            c = Shade(c, 0.12f * gfx::Clamp01(1.0f - std::fabs(lip + 1.3f)));
            // Domed rivets.
            for (const auto& r : rivets) {
                float dr = gfx::SdCircle(px, py, r[0], r[1], 4.0f);
                // The 3 px margin leaves room for the shadow, which is offset about 2.1 px
                // diagonally. The head is blended afterwards and covers the shadow's inner part.
                if (dr < 3.0f) {
                    float shadow = gfx::SdCircle(px, py, r[0] + 1.5f, r[1] + 1.5f, 4.0f);
                    c = Shade(c, -0.35f * gfx::Cover(shadow, 2.0f));
                    if (dr < 0.5f) {
                        float hx = (px - r[0]) / 4.0f;
                        float hy = (py - r[1]) / 4.0f;
                        float dome = gfx::Clamp01(1.0f - (hx * hx + hy * hy));
                        // Brighter towards the upper left: at hx = hy = -0.5 the amount is 0.35 +
                        // 0.05 = 0.4, while the opposite side darkens.
                        Color head = Shade(Hex(0x50553F), (-hx - hy) * 0.35f + 0.1f * dome);
                        c = gfx::Lerp(c, head, gfx::Cover(dr));
                    }
                }
            }
            float vx = (px - 160.0f) / 190.0f;
            float vy = (py - 240.0f) / 280.0f;
            c = Shade(c, -0.35f * gfx::Smoothstep(0.5f, 1.3f, vx * vx + vy * vy));
            c.a = 1.0f;
            img.At(x, y) = c;
        }
    }
    return img;
}

// Message-box backdrop: dark slate behind a thin brass frame, opaque so the
// screen below does not show through the question.
Image MenuBackgroundAlt()
{
    Image img(kW, kH);
    auto frame = [](float x, float y) { return gfx::SdRoundBox(x, y, 12, 12, kW - 12, kH - 12, 6.0f); };
    for (int y = 0; y < kH; ++y) {
        for (int x = 0; x < kW; ++x) {
            float px = x + 0.5f;
            float py = y + 0.5f;
            Color c = gfx::Lerp(Hex(0x222A33), Hex(0x12171D), gfx::Smoothstep(0, kH, py));
            c = Shade(c, gfx::Fbm2(px / 90.0f, py / 90.0f, 61, 4) * 0.06f);
            c = Shade(c, (gfx::Unit2(x, y, 62) - 0.5f) * 0.04f);
            float vx = (px - 160.0f) / 180.0f;
            float vy = (py - 240.0f) / 270.0f;
            c = Shade(c, -0.4f * gfx::Smoothstep(0.4f, 1.2f, vx * vx + vy * vy));
            // Brass line, lit on its upper-left flank.
            float f = frame(px, py);
            float line = gfx::Cover(std::fabs(f) - 1.0f);
            if (line > 0) {
                float nx, ny;
                gfx::FieldNormal(frame, px, py, nx, ny);
                // The field's normal points outwards on both sides of the edge. Flipping it on the
                // inner half makes the two flanks face apart, so the line is shaded like a raised
                // ridge.
                float side = f < 0 ? -1.0f : 1.0f;
                Color brass = Shade(Hex(0xB8913F), 0.25f * gfx::TopLeftLight(nx * side, ny * side));
                c = gfx::Lerp(c, brass, line);
            }
            // Small brass corner brackets.
            float cx = px < 160 ? 20.0f : kW - 20.0f;
            // Each pixel tests only the bracket of its own quadrant, with sx and sy pointing
            // inwards. For the top right the corner is (300, 20) and the arms run to x = 284 and y
            // = 36.
            float cy = py < 240 ? 20.0f : kH - 20.0f;
            float sx = px < 160 ? 1.0f : -1.0f;
            float sy = py < 240 ? 1.0f : -1.0f;
            float br = std::min(gfx::SdSegment(px, py, cx, cy, cx + sx * 16, cy),
                                gfx::SdSegment(px, py, cx, cy, cx, cy + sy * 16));
            c = gfx::Lerp(c, Hex(0xCFA954), gfx::Cover(br - 1.2f));
            c.a = 1.0f;
            img.At(x, y) = c;
        }
    }
    return img;
}

}  // namespace

// Pairs file names with painter functions without running them. The painters have internal
// linkage, so other source files reach them through this table.
std::vector<Asset> MenuAssets()
{
    return {
        {"MenuBackground.png", MenuBackground, 0},
        {"MenuBackgroundAlt2.png", MenuBackgroundAlt2, 0},
        {"MenuBackgroundAlt.png", MenuBackgroundAlt, 0},
    };
}

}  // namespace art
