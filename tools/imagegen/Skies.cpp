// Sky-dome images, 512 x 512 (as sharp as the 320 x 480 view of the soft sky
// shows it, and the sky decodes at launch), opaque.
//
// Sky contract (the dome model's UVs use the same formulas): the image centre is
// the zenith and the zenith angle grows linearly with the distance r from it,
// theta = 120 deg * r / R with R half the side, so the circle r = R is elevation
// -30 deg. A world direction (dx, dy, dz) sits at texture coordinates
// (0.5 - 0.5 * rho * hx, 0.5 + 0.5 * rho * hz), rho = theta / 120 deg, (hx, hz) = normalised (dx, dz): image right is world -x
// and image down is +z, so the resting view (up vector (0, 0, -1)) sees it upright.
// Outside the circle the image holds the colour of its rim; below the horizon lie
// dark land and haze, so no clear colour ever shows.
#include <algorithm>
#include <cmath>

#include "Catalogue.h"
#include "Paint.h"

namespace art {
namespace {

using gfx::Color;
using gfx::Hex;
using gfx::Image;

constexpr int kSize = 512;
constexpr float kPi = 3.14159265f;
constexpr float kDeg = kPi / 180.0f;

struct Dir
{
    float x, y, z;
};

Dir FromAngles(float elevationDeg, float azimuthDeg)
{
    // Azimuth 0 looks along -z (the top of the resting view), 90 along +x.
    float e = elevationDeg * kDeg;
    float a = azimuthDeg * kDeg;
    return {std::cos(e) * std::sin(a), std::sin(e), -std::cos(e) * std::cos(a)};
}

float AngleBetween(const Dir& a, const Dir& b)
{
    float d = gfx::Clamp(a.x * b.x + a.y * b.y + a.z * b.z, -1, 1);
    return std::acos(d) / kDeg;
}

struct CloudDeck
{
    float coverage;   // 0 none .. 1 overcast
    float scale;      // feature size on the layer
    float stretchX;   // anisotropy for streaky decks
    float billow;     // 0 soft fBm, 1 puffy cumulus
    Color lit;
    Color shade;
    float opacity;
    uint32_t seed;
};

struct SkyStyle
{
    Color zenith;
    Color horizon;
    Color awayHorizon;  // horizon colour opposite the sun
    Dir sun;
    Color sunColor;
    float sunGlow;      // broad glow strength
    float sunDisc;      // disc radius, degrees (0: no disc)
    Color land;
    Color haze;
    CloudDeck clouds;
    bool night;
    Dir moon;
};

Color SkyGradient(const SkyStyle& s, const Dir& d, float sunAngle)
{
    float up = std::max(d.y, 0.0f);
    float t = std::pow(1.0f - up, 2.6f);
    float towardSun = 0.5f + 0.5f * std::cos(std::min(sunAngle, 180.0f) * kDeg);
    Color horizon = gfx::Lerp(s.awayHorizon, s.horizon, towardSun * towardSun);
    Color c = gfx::Lerp(s.zenith, horizon, t);
    // Broad scattering round the sun.
    float glow = s.sunGlow * (std::exp(-sunAngle / 8.0f) * 0.6f + std::exp(-sunAngle / 35.0f) * 0.35f);
    c = gfx::Lerp(c, s.sunColor, gfx::Clamp01(glow));
    return c;
}

// Cloud density, thickness and light on the flat layer seen along d (d.y > 0).
// Seen from below, thin edges glow and thick cores turn grey.
void Clouds(const CloudDeck& k, const Dir& d, const Dir& sun, float& density, float& light)
{
    float inv = 1.0f / std::max(d.y, 0.02f);
    float cx = d.x * inv * k.scale / k.stretchX;
    float cz = d.z * inv * k.scale;
    auto field = [&](float x, float z) {
        float n = gfx::Fbm2(x, z, k.seed, 6, 2.0f, 0.52f);
        float cluster = gfx::Fbm2(x * 0.3f + 11.0f, z * 0.3f - 7.0f, k.seed + 9, 3);
        n += 0.45f * cluster;
        if (k.billow > 0) {
            float puff = 1.0f - std::fabs(gfx::Fbm2(x * 2.1f + 3.3f, z * 2.1f - 1.1f, k.seed + 7, 4));
            n += k.billow * 0.3f * (puff - 0.5f);
        }
        return n;
    };
    float n = field(cx, cz);
    float threshold = 0.3f - k.coverage * 0.75f;
    density = gfx::Smoothstep(threshold, threshold + 0.22f, n);
    float thick = gfx::Smoothstep(threshold + 0.05f, threshold + 0.45f, n);
    // Self-shadowing: thicker towards the sun means this side is in shade.
    float sl = 0.25f;
    float toward = field(cx + sun.x * sl / k.stretchX, cz + sun.z * sl);
    float shadow = gfx::Clamp01((toward - n) * 2.5f);
    float facing = 0.5f + 0.5f * (d.x * sun.x + d.y * sun.y + d.z * sun.z);
    light = gfx::Clamp01(1.0f - 0.75f * thick - 0.35f * shadow + 0.15f) * (0.62f + 0.38f * facing * facing);
}

// Stars on the sphere: hashed cells in direction space, a few pixels across.
float Stars(const Dir& d, uint32_t seed)
{
    const float cells = 160.0f;
    float px = d.x * cells, py = d.y * cells, pz = d.z * cells;
    int ix = static_cast<int>(std::floor(px));
    int iy = static_cast<int>(std::floor(py));
    int iz = static_cast<int>(std::floor(pz));
    float best = 0;
    for (int k = -1; k <= 1; ++k) {
        for (int j = -1; j <= 1; ++j) {
            for (int i = -1; i <= 1; ++i) {
                uint32_t h = gfx::Hash3(ix + i, iy + j, iz + k, seed);
                if (gfx::Unit(h) > 0.07f) {
                    continue;
                }
                float sx = ix + i + gfx::Unit(gfx::Mix32(h ^ 0x1111u));
                float sy = iy + j + gfx::Unit(gfx::Mix32(h ^ 0x2222u));
                float sz = iz + k + gfx::Unit(gfx::Mix32(h ^ 0x3333u));
                float dist2 = (px - sx) * (px - sx) + (py - sy) * (py - sy) + (pz - sz) * (pz - sz);
                float mag = gfx::Unit(gfx::Mix32(h ^ 0x4444u));
                float bright = mag * mag * mag;
                float size = 0.3f + 0.3f * bright;
                best = std::max(best, (0.12f + 1.2f * bright) * std::exp(-dist2 / (size * size)));
            }
        }
    }
    return best;
}

Color Paint(const SkyStyle& s, const Dir& d)
{
    float sunAngle = AngleBetween(d, s.sun);
    if (d.y < 0) {
        // Land under haze: the haze thins a few degrees below the horizon.
        float below = -d.y;
        float inv = 1.0f / std::max(below, 0.02f);
        float fields = gfx::Fbm2(d.x * inv * 1.2f, d.z * inv * 1.2f, 515, 3);
        Color land = Shade(s.land, fields * 0.12f * gfx::Smoothstep(0.5f, 0.1f, below));
        float haze = std::exp(-below / 0.08f);
        Color horizon = SkyGradient(s, Dir{d.x, 0.0f, d.z}, sunAngle);
        Color c = gfx::Lerp(land, gfx::Lerp(s.haze, horizon, 0.5f), haze);
        return c;
    }
    Color c = SkyGradient(s, d, sunAngle);
    if (s.night) {
        // Milky band across the sky, stars, and the moon.
        float band = std::fabs(d.x * 0.42f + d.y * 0.2f - d.z * 0.88f);
        float dust = gfx::Fbm2(d.x * 6.0f + d.z * 2.0f, d.y * 6.0f - d.z * 3.0f, 777, 5);
        float milky = std::exp(-band * band / 0.03f) * gfx::Clamp01(0.5f + 1.2f * dust) * 0.3f;
        c = gfx::Lerp(c, Hex(0x8A96B8), milky * gfx::Smoothstep(0.0f, 0.3f, d.y));
        float stars = Stars(d, 4242) * gfx::Smoothstep(0.0f, 0.25f, d.y);
        float tint = gfx::Unit(gfx::Hash3(static_cast<int>(d.x * 160), static_cast<int>(d.y * 160),
                                          static_cast<int>(d.z * 160), 99));
        Color starColor = gfx::Lerp(Hex(0xBFD4FF), Hex(0xFFE6C0), tint);
        c = gfx::Lerp(c, starColor, gfx::Clamp01(stars));
        float moonAngle = AngleBetween(d, s.moon);
        float moonGlow = std::exp(-moonAngle / 4.0f) * 0.35f + std::exp(-moonAngle / 18.0f) * 0.12f;
        c = gfx::Lerp(c, Hex(0x9FB0D0), gfx::Clamp01(moonGlow));
        const float moonR = 2.4f;
        if (moonAngle < moonR + 0.3f) {
            // Rough disc coordinates for the maria and the limb.
            float k = moonAngle / moonR;
            float mx = (d.x - s.moon.x) * 40.0f;
            float mz = (d.z - s.moon.z) * 40.0f;
            float maria = gfx::Fbm2(mx, mz, 31337, 4);
            Color face = Shade(Hex(0xE9ECE4), -0.25f * gfx::Smoothstep(-0.1f, 0.4f, maria) - 0.2f * k * k);
            c = gfx::Lerp(c, face, gfx::Clamp01((moonR + 0.3f - moonAngle) / 0.6f));
        }
    }
    if (s.sunDisc > 0 && s.sun.y > -0.05f) {
        float disc = gfx::Clamp01((s.sunDisc + 0.25f - sunAngle) / 0.5f);
        c = gfx::Lerp(c, gfx::Lerp(s.sunColor, Hex(0xFFFFFF), 0.6f), disc);
    }
    if (s.clouds.coverage > 0) {
        float density, light;
        Clouds(s.clouds, d, s.sun, density, light);
        float fade = gfx::Smoothstep(0.03f, 0.3f, d.y);
        Color cloud = gfx::Lerp(s.clouds.shade, s.clouds.lit, light);
        // Silver lining near the sun, where the cloud is thin.
        float rim = std::exp(-sunAngle / 12.0f) * (1.0f - density) * 1.6f;
        cloud = gfx::Lerp(cloud, gfx::Lerp(s.sunColor, Hex(0xFFFFFF), 0.5f), gfx::Clamp01(rim));
        // Far clouds melt into the horizon colour.
        cloud = gfx::Lerp(cloud, c, (1.0f - fade) * 0.6f);
        c = gfx::Lerp(c, cloud, density * fade * s.clouds.opacity);
    }
    return c;
}

Image Render(const SkyStyle& s)
{
    Image img(kSize, kSize);
    const float half = kSize * 0.5f;
    for (int row = 0; row < kSize; ++row) {
        for (int col = 0; col < kSize; ++col) {
            float u = (col + 0.5f - half) / half;  // = -rho * hx
            float v = (row + 0.5f - half) / half;  // = rho * hz
            float rho = std::min(gfx::Len(u, v), 1.0f);
            float len = std::max(gfx::Len(u, v), 1e-6f);
            float hx = -u / len;
            float hz = v / len;
            float theta = 120.0f * kDeg * rho;
            Dir d{std::sin(theta) * hx, std::cos(theta), std::sin(theta) * hz};
            Color c = Paint(s, d);
            c = Shade(c, (gfx::Unit2(col, row, 1234) - 0.5f) * 0.012f);
            c.a = 1.0f;
            img.At(col, row) = c;
        }
    }
    return img;
}

Image Afternoon()
{
    SkyStyle s{};
    s.zenith = Hex(0x2B5CA8);
    s.horizon = Hex(0xD8E2E8);
    s.awayHorizon = Hex(0xA8C4E0);
    s.sun = FromAngles(48, 35);
    s.sunColor = Hex(0xFFF4DC);
    s.sunGlow = 0.9f;
    s.sunDisc = 1.6f;
    s.land = Hex(0x2F3A26);
    s.haze = Hex(0xB8C4C8);
    s.clouds = {0.36f, 1.5f, 1.3f, 0.5f, Hex(0xFFFAF0), Hex(0x8E98AC), 0.96f, 1101};
    return Render(s);
}

Image Day()
{
    SkyStyle s{};
    s.zenith = Hex(0x1A4FB4);
    s.horizon = Hex(0xC8DCF0);
    s.awayHorizon = Hex(0x90B8E8);
    s.sun = FromAngles(62, 200);
    s.sunColor = Hex(0xFFFCEC);
    s.sunGlow = 0.8f;
    s.sunDisc = 1.5f;
    s.land = Hex(0x33462A);
    s.haze = Hex(0xB0C4D4);
    s.clouds = {0.42f, 1.1f, 1.0f, 1.0f, Hex(0xFFFFFF), Hex(0x76839C), 1.0f, 2202};
    return Render(s);
}

Image Dusk()
{
    SkyStyle s{};
    s.zenith = Hex(0x161E4A);
    s.horizon = Hex(0xFF8A3A);
    s.awayHorizon = Hex(0x5A3C6C);
    s.sun = FromAngles(4, 20);
    s.sunColor = Hex(0xFFB35A);
    s.sunGlow = 1.0f;
    s.sunDisc = 1.8f;
    s.land = Hex(0x1B1820);
    s.haze = Hex(0x6A4458);
    s.clouds = {0.40f, 1.35f, 2.2f, 0.35f, Hex(0xFF9470), Hex(0x3A2450), 0.94f, 3303};
    return Render(s);
}

Image Night()
{
    SkyStyle s{};
    s.zenith = Hex(0x02040C);
    s.horizon = Hex(0x14223C);
    s.awayHorizon = Hex(0x0C1628);
    s.sun = FromAngles(-40, 180);
    s.sunColor = Hex(0x000000);
    s.sunGlow = 0.0f;
    s.sunDisc = 0.0f;
    s.land = Hex(0x05070B);
    s.haze = Hex(0x0E1626);
    s.night = true;
    s.moon = FromAngles(42, 320);
    s.clouds = {0.2f, 0.8f, 2.4f, 0.0f, Hex(0x36425E), Hex(0x05070E), 0.85f, 4404};
    return Render(s);
}

Image Dawn()
{
    SkyStyle s{};
    s.zenith = Hex(0x2A2660);
    s.horizon = Hex(0xFFC46A);
    s.awayHorizon = Hex(0x9A6A9C);
    s.sun = FromAngles(1.5f, 160);
    s.sunColor = Hex(0xFFD27A);
    s.sunGlow = 0.95f;
    s.sunDisc = 1.7f;
    s.land = Hex(0x221C2A);
    s.haze = Hex(0x8A6A88);
    s.clouds = {0.32f, 1.25f, 2.0f, 0.4f, Hex(0xFFCC90), Hex(0x4A3460), 0.92f, 5505};
    return Render(s);
}

}  // namespace

std::vector<Asset> SkyAssets()
{
    return {
        {"sky.png", Afternoon, 0}, {"sky_day.png", Day, 0},   {"sky_dusk.png", Dusk, 0},
        {"sky_night.png", Night, 0}, {"sky_dawn.png", Dawn, 0},
    };
}

}  // namespace art
