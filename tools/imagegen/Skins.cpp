// Model skins.
//
// Skin contract (the model generator maps its UVs with the same formulas):
// - Aircraft, 512 x 512 (b-52 and its re-skin boss: span S = 40, length L = 36;
//   f-22 and f-22boss: S = 14, L = 19). Rows 0-255 are the top view, rows 256-511
//   the underside seen through the top (not mirrored); column = 512 (S/2 - x) / S,
//   row = 256 (L/2 - z) / L (+256 for the underside), so the nose (+z) is at the top
//   of each half. Each triangle picks its half by the sign of its normal's y.
// - Missile and bomb, 256 x 256: column = 256 * azimuth about z / 360 deg (0 deg at
//   +y, growing towards +x), row = 256 * distance from the nose tip / body length.
// A re-skin keeps its base skin's layout. The camouflage covers every texel, so
// any planform is painted; the markings sit where the shipped models have their
// wings and glass: insignia mid-chord at (+-9.5, -5.1) on the bomber (between its
// engine pods) and (+-4.2, -2.35) on the fighter; canopies 1.3-3.1 units behind
// the bomber's nose and 2.4-7.2 behind the fighter's.
#include <algorithm>
#include <cmath>

#include "Catalogue.h"
#include "Paint.h"

namespace art {
namespace {

using gfx::Color;
using gfx::Hex;
using gfx::Image;

struct Airframe
{
    float span;
    float length;
    float cockpitFrom;   // z range of the canopy, as fractions of L/2 from the nose
    float cockpitTo;
    float cockpitWidth;  // half width of the canopy, units
    float insigniaX;     // wing insignia centre and radius, units
    float insigniaZ;
    float insigniaR;
    uint32_t seed;
};

struct Scheme
{
    Color topA;      // two camouflage tones
    Color topB;
    Color under;
    Color band;      // accent bands (boss schemes), alpha 0 for none
    Color glass;
    bool boss;
};

const Airframe kBomber{40.0f, 36.0f, 0.83f, 0.93f, 1.3f, 9.5f, -5.1f, 2.0f, 52};
const Airframe kFighter{14.0f, 19.0f, 0.242f, 0.747f, 0.47f, 4.2f, -2.35f, 0.9f, 22};

// Fictional roundel: gold ring, oxblood disc, a white arrowhead pointing to the nose.
Color Roundel(float x, float z, float radius, float texel, const Color& under, bool boss)
{
    float r = gfx::Len(x, z);
    if (r > radius + 0.5f) {
        return under;
    }
    float px = x / radius;
    float pz = z / radius;
    float aa = texel / radius;  // about one texel of softness in disc coordinates
    Color c = gfx::Lerp(under, Hex(boss ? 0xB01818 : 0xD8B040), gfx::Clamp01((1.0f - r / radius) / aa + 0.5f));
    Color disc = Hex(boss ? 0x151515 : 0x6E1A1A);
    c = gfx::Lerp(c, disc, gfx::Clamp01((0.78f - r / radius) / aa + 0.5f));
    const float arrow[] = {0.0f, 0.6f, 0.48f, -0.42f, 0.0f, -0.18f, -0.48f, -0.42f};
    float ad = gfx::SdPolygon(px, pz, arrow, 4);
    c = gfx::Lerp(c, Hex(0xF0EEE6), gfx::Clamp01(-ad / aa + 0.5f));
    return c;
}

// One texel of an aircraft skin at world (x, z) on the top or the underside.
Color AircraftTexel(const Airframe& a, const Scheme& s, float x, float z, bool top)
{
    float u = x / a.span;   // -0.5 .. 0.5
    float w = z / a.length;  // -0.5 .. 0.5
    Color c;
    if (top) {
        // Two-tone disruptive pattern with crisp but anti-aliased edges.
        float n = gfx::Fbm2(u * 5.5f, w * 5.5f, a.seed, 4) + 0.25f * gfx::Fbm2(u * 16.0f, w * 16.0f, a.seed + 3, 2);
        float edge = gfx::Clamp01(n * 120.0f + 0.5f);
        c = gfx::Lerp(s.topA, s.topB, edge);
    } else {
        c = s.under;
    }
    // Weathering streaks along the airflow and a little mottling.
    c = Shade(c, gfx::Fbm2(u * 40.0f, w * 6.0f, a.seed + 11, 3) * 0.05f + gfx::Fbm2(u * 9.0f, w * 9.0f, a.seed + 12, 3) * 0.04f);

    // Accent bands of the boss schemes: wing tips, a tail band, the nose.
    if (s.band.a > 0) {
        float tip = gfx::Smoothstep(0.41f, 0.415f, std::fabs(u));
        float tail = gfx::Clamp01(1.0f - std::fabs(w + 0.33f) / 0.035f);
        float nose = gfx::Smoothstep(0.44f, 0.45f, w);
        float k = std::max(std::max(tip, tail), nose);
        c = gfx::Lerp(c, s.band, k);
    }

    // Panel lines on a world grid, with rivet dots along them.
    float gx = x / (a.span / 16.0f);
    float gz = z / (a.length / 14.0f);
    float lx = std::fabs(gx - std::round(gx)) * (a.span / 16.0f) / (a.span / 512.0f);
    float lz = std::fabs(gz - std::round(gz)) * (a.length / 14.0f) / (a.length / 256.0f);
    float line = std::max(gfx::Clamp01(1.0f - lx / 0.7f), gfx::Clamp01(1.0f - lz / 0.7f));
    c = Shade(c, -0.28f * line);
    float rz = std::fabs(gz * 6.0f - std::round(gz * 6.0f)) * (a.length / 84.0f) / (a.length / 256.0f);
    float rivet = gfx::Clamp01(1.0f - lx / 1.1f) * gfx::Clamp01(1.0f - rz / 0.8f);
    c = Shade(c, 0.16f * rivet);
    // Centre line of the fuselage spine.
    float spine = gfx::Clamp01(1.0f - std::fabs(x) / (a.span / 512.0f) / 0.8f);
    c = Shade(c, -0.2f * spine);

    // Cockpit glass near the nose, top side only.
    if (top) {
        float from = a.length * 0.5f * (1.0f - a.cockpitTo);
        float to = a.length * 0.5f * (1.0f - a.cockpitFrom);
        float gd = gfx::SdRoundBox(x, a.length * 0.5f - z, -a.cockpitWidth, from, a.cockpitWidth, to, a.cockpitWidth * 0.9f);
        float glass = gfx::Clamp01(-gd / (a.span / 512.0f) + 0.5f);
        float glint = gfx::Clamp01(1.0f - std::fabs(x + a.cockpitWidth * 0.35f) / (a.cockpitWidth * 0.2f));
        Color g = Shade(s.glass, 0.35f * glint);
        c = gfx::Lerp(c, g, glass);
    }

    // Insignia on both wings, top and bottom; the boss carries its own.
    for (float side : {-1.0f, 1.0f}) {
        c = Roundel(x - side * a.insigniaX, z - a.insigniaZ, a.insigniaR, a.length / 256.0f, c, s.boss);
    }
    c.a = 1.0f;
    return c;
}

Image Aircraft(const Airframe& a, const Scheme& s)
{
    Image img(512, 512);
    for (int row = 0; row < 512; ++row) {
        bool top = row < 256;
        float rh = (top ? row : row - 256) + 0.5f;
        float z = a.length * 0.5f - rh * a.length / 256.0f;
        for (int col = 0; col < 512; ++col) {
            float x = a.span * 0.5f - (col + 0.5f) * a.span / 512.0f;
            img.At(col, row) = AircraftTexel(a, s, x, z, top);
        }
    }
    return img;
}

const Scheme kCamo{Hex(0x465536), Hex(0x6E6A48), Hex(0xAEB5B9), Color{0, 0, 0, 0}, Hex(0x1C2630), false};
const Scheme kBoss{Hex(0x2A2B2E), Hex(0x37383B), Hex(0x4A4C50), Hex(0xB3141A), Hex(0x301010), true};
const Scheme kFighterCamo{Hex(0x5E6B6E), Hex(0x7C8688), Hex(0xB8BEC2), Color{0, 0, 0, 0}, Hex(0x8A6A22), false};

Image B52() { return Aircraft(kBomber, kCamo); }
Image Boss() { return Aircraft(kBomber, kBoss); }
Image F22() { return Aircraft(kFighter, kFighterCamo); }
Image F22Boss() { return Aircraft(kFighter, kBoss); }

// Noise on the body's surface, seamless round the azimuth.
float Round(float azimuth, float along, float scale, uint32_t seed, int octaves)
{
    float a = azimuth * 6.2831853f;
    return gfx::Fbm3(std::cos(a) * scale, std::sin(a) * scale, along * scale * 3.0f, seed, octaves);
}

// Diagonal yellow and black hazard stripes, seamless round the body.
float Hazard(float azimuth, float along)
{
    float k = azimuth * 8.0f + along * 40.0f;
    float f = k - std::floor(k);
    return gfx::Clamp01((std::fabs(f - 0.5f) - 0.25f) * 24.0f + 0.5f);
}

Image Missile()
{
    Image img(256, 256);
    for (int row = 0; row < 256; ++row) {
        float t = (row + 0.5f) / 256.0f;  // from the nose tip
        for (int col = 0; col < 256; ++col) {
            float az = (col + 0.5f) / 256.0f;
            Color c = Hex(0xECEDE8);
            c = Shade(c, Round(az, t, 3.0f, 61, 3) * 0.04f);
            auto band = [&](float from, float to) {
                return gfx::Clamp01((t - from) * 512.0f + 0.5f) * gfx::Clamp01((to - t) * 512.0f + 0.5f);
            };
            // Red nose and tail bands, a yellow-black hazard band behind the warhead.
            c = gfx::Lerp(c, Hex(0xC81E1E), band(0.0f, 0.12f));
            c = gfx::Lerp(c, gfx::Lerp(Hex(0x151515), Hex(0xF0C020), Hazard(az, t)), band(0.22f, 0.29f));
            c = gfx::Lerp(c, Hex(0xC81E1E), band(0.80f, 0.86f));
            // Roll markings: black lines along the body at 0 and 180 degrees.
            float roll = std::min(std::fabs(az - 0.0f), std::min(std::fabs(az - 0.5f), std::fabs(az - 1.0f)));
            c = gfx::Lerp(c, Hex(0x1A1A1A), gfx::Clamp01(1.0f - roll * 256.0f / 1.5f) * band(0.3f, 0.78f));
            // Seams round the body and rivets beside them.
            for (float seam : {0.12f, 0.22f, 0.29f, 0.45f, 0.62f, 0.80f, 0.86f}) {
                c = Shade(c, -0.35f * gfx::Clamp01(1.0f - std::fabs(t - seam) * 256.0f / 0.8f));
            }
            float rivet = gfx::Clamp01(1.0f - std::fabs(std::fabs(t - 0.45f) * 256.0f - 2.5f) / 0.9f) *
                          gfx::Clamp01(1.0f - std::fabs(az * 32.0f - std::round(az * 32.0f)) * 8.0f / 0.9f);
            c = Shade(c, -0.2f * rivet);
            // Soot at the tail.
            c = Shade(c, -0.5f * gfx::Smoothstep(0.9f, 1.0f, t) * (0.7f + 0.3f * Round(az, t, 6.0f, 62, 2)));
            c.a = 1.0f;
            img.At(col, row) = c;
        }
    }
    return img;
}

Image Bomb()
{
    Image img(256, 256);
    for (int row = 0; row < 256; ++row) {
        float t = (row + 0.5f) / 256.0f;
        for (int col = 0; col < 256; ++col) {
            float az = (col + 0.5f) / 256.0f;
            Color c = gfx::Lerp(Hex(0x56602E), Hex(0x4A5228), gfx::Smoothstep(0.2f, 0.9f, t));
            c = Shade(c, Round(az, t, 3.0f, 71, 4) * 0.07f + Round(az, t, 12.0f, 72, 2) * 0.03f);
            auto band = [&](float from, float to) {
                return gfx::Clamp01((t - from) * 512.0f + 0.5f) * gfx::Clamp01((to - t) * 512.0f + 0.5f);
            };
            // Steel nose fuze, then the yellow band of a live high-explosive bomb.
            c = gfx::Lerp(c, Hex(0x6A6E70), band(0.0f, 0.05f));
            c = gfx::Lerp(c, Hex(0xE2B21C), band(0.11f, 0.17f));
            // Lifting lugs and the seam where the fin assembly bolts on.
            for (float seam : {0.05f, 0.11f, 0.17f, 0.68f}) {
                c = Shade(c, -0.35f * gfx::Clamp01(1.0f - std::fabs(t - seam) * 256.0f / 0.8f));
            }
            float lug = gfx::Clamp01(1.0f - gfx::Len((az - 0.0f) * 256.0f, (t - 0.38f) * 256.0f) / 3.0f) +
                        gfx::Clamp01(1.0f - gfx::Len((az - 1.0f) * 256.0f, (t - 0.38f) * 256.0f) / 3.0f) +
                        gfx::Clamp01(1.0f - gfx::Len((az - 0.0f) * 256.0f, (t - 0.52f) * 256.0f) / 3.0f) +
                        gfx::Clamp01(1.0f - gfx::Len((az - 1.0f) * 256.0f, (t - 0.52f) * 256.0f) / 3.0f);
            c = gfx::Lerp(c, Hex(0x2A2E18), gfx::Clamp01(lug));
            // A stencil-free data plate: a slightly lighter patch on one side.
            float plate = gfx::Clamp01(1.0f - std::max(std::fabs(az - 0.25f) / 0.05f, std::fabs(t - 0.45f) / 0.06f));
            c = Shade(c, 0.08f * gfx::Clamp01(plate * 6.0f));
            c.a = 1.0f;
            img.At(col, row) = c;
        }
    }
    return img;
}

}  // namespace

std::vector<Asset> SkinAssets()
{
    return {
        {"b-52.png", B52, 0}, {"f-22.png", F22, 0},     {"boss.png", Boss, 0},
        {"f-22boss.png", F22Boss, 0}, {"missile.png", Missile, 0}, {"bomb.png", Bomb, 0},
    };
}

}  // namespace art
