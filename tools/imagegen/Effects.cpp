// Explosion and smoke sprite sheets: turbulent fBm gas. Explosions are fire
// that burns out; smoke puffs are lit from the upper left and thin away.
#include <algorithm>
#include <cmath>
#include <vector>

#include "Catalogue.h"
#include "Paint.h"
#include "Sheet.h"

namespace art {
namespace {

// Explosions are soft, short-lived fire: 64-pixel cells keep their look on the
// 320 x 480 screen, and the six sheets decode at launch.
constexpr int kExplosionSheet = 256;

using gfx::Color;
using gfx::Hex;
using gfx::Image;

// Black-body-ish ramp from dull red to white.
Color FireColor(float t)
{
    static const float at[] = {0.0f, 0.12f, 0.28f, 0.46f, 0.64f, 0.82f, 1.0f};
    static const uint32_t rgb[] = {0x2A0803, 0x6A1405, 0xB72E08, 0xF26B12, 0xFFB23C, 0xFFE8A0, 0xFFFFFF};
    t = gfx::Clamp01(t);
    for (int i = 1; i < 7; ++i) {
        if (t <= at[i]) {
            return gfx::Lerp(Hex(rgb[i - 1]), Hex(rgb[i]), (t - at[i - 1]) / (at[i] - at[i - 1]));
        }
    }
    return Hex(rgb[6]);
}

struct GasStyle
{
    uint32_t seed;
    float r0;          // gas radius at the first frame, in half cells
    float r1;          // and at the last
    float heatDecay;   // cooling rate over the animation
    float heatStart;   // initial temperature scale
    float flash;       // white flash in the first frames
    uint32_t smokeDark;
    uint32_t smokeLit;
    float ragged;      // edge turbulence
    float fadeStart;   // animation time at which the gas starts to thin
    float density;     // opacity of the smoke
    float evolve;      // how fast the pattern boils
    float ember;       // glowing core that outlasts the flames (dark smoke)
    float soft = 0.72f;  // where the edge is fully dense; lower is softer
};

struct Gas
{
    Color color;
    float alpha;
    float heat;  // temperature at this point, for glows
    float r;     // distorted radius
};

Gas Sample(const GasStyle& s, int frame, float u, float v)
{
    float t = frame / 14.0f;
    float tc = std::min(t, 1.0f);
    float grow = 1.0f - (1.0f - tc) * (1.0f - tc);
    float radius = s.r0 + (s.r1 - s.r0) * grow;
    float qx = u / radius;
    float qy = v / radius;
    float z = t * s.evolve;
    float wx = gfx::Fbm3(qx * 1.3f, qy * 1.3f, z, s.seed + 1, 3);
    float wy = gfx::Fbm3(qx * 1.3f + 5.2f, qy * 1.3f - 1.7f, z, s.seed + 2, 3);
    float px = qx + 0.32f * wx;
    float py = qy + 0.32f * wy;
    float n = gfx::Fbm3(px * 2.3f, py * 2.3f, z * 1.4f, s.seed + 3, 5);
    float r = gfx::Len(px, py);
    float edge = r + s.ragged * n;
    float dens = gfx::Smoothstep(1.0f, s.soft, edge);
    // Later the gas breaks into wisps and thins out.
    float thin = gfx::Smoothstep(s.fadeStart, 1.3f, t);
    float holes = gfx::Fbm3(px * 3.1f, py * 3.1f, z + 7.0f, s.seed + 4, 4) * 0.5f + 0.5f;
    dens *= gfx::Smoothstep(thin * 0.5f - 0.15f, thin * 0.5f + 0.3f, holes);
    dens *= 1.0f - 0.25f * thin;

    float heat = s.heatStart * std::exp(-t * s.heatDecay);
    float core = gfx::Smoothstep(1.0f, 0.05f, edge + 0.3f * n);
    float flame = gfx::Clamp01(0.55f + 0.9f * n);
    float T = heat * core * (0.35f + 0.9f * flame * flame);

    // Smoke shading: a rounded puff lit from the upper left, with billow detail.
    float lit = 0.5f + 0.5f * ((px * kLightU + py * kLightV) / std::max(r, 0.2f)) * gfx::Smoothstep(0.0f, 0.7f, r);
    float crevice = gfx::Fbm3(px * 5.0f, py * 5.0f, z * 1.7f + 3.0f, s.seed + 5, 3);
    lit = gfx::Clamp01(lit * 0.85f + 0.2f - n * 0.6f + crevice * 0.25f);
    lit *= gfx::Smoothstep(1.0f, 0.8f, edge) * 0.35f + 0.65f;
    Color smoke = gfx::Lerp(Hex(s.smokeDark), Hex(s.smokeLit), lit * lit);
    // Fresh smoke next to the flames is soot-black.
    smoke = gfx::Lerp(smoke, Hex(0x140E0B), gfx::Clamp01(heat * 0.7f));
    // Embers glowing through dense smoke.
    if (s.ember > 0) {
        float glow = s.ember * std::exp(-t * 3.5f) * gfx::Smoothstep(0.8f, 0.0f, edge + 0.2f * n);
        smoke = gfx::Lerp(smoke, FireColor(0.45f + 0.3f * glow), gfx::Clamp01(glow));
        T = std::max(T, glow * 0.35f);
    }
    float fireMix = gfx::Smoothstep(0.06f, 0.32f, T);
    Color c = gfx::Lerp(smoke, FireColor(T), fireMix);
    // Fading eats the thin parts first and leaves what remains fairly solid: the
    // blend squares alpha, so uniformly faint smoke would only look dirty.
    static const float kFade[16] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 0.95f, 0.86f, 0.76f, 0.65f, 0.54f, 0.42f, 0};
    float fade = kFade[std::clamp(frame, 0, 15)];
    float cut = (1.0f - fade) * 0.75f;
    float body = fade > 0 ? gfx::Smoothstep(std::max(cut - 0.05f, 0.02f), cut + 0.4f, dens) : 0.0f;
    float alpha = gfx::SoftAlpha(body) * gfx::Lerp(s.density, 1.0f, fireMix) * (0.55f + 0.45f * fade);

    if (s.flash > 0) {
        float fl = s.flash * std::exp(-t * 14.0f) * gfx::Smoothstep(1.05f, 0.0f, gfx::Len(u, v) / radius);
        c = gfx::Lerp(c, Hex(0xFFFDF0), gfx::Clamp01(fl));
        alpha = std::max(alpha, gfx::SoftAlpha(fl) * fade);
    }
    return {c, gfx::Clamp01(alpha), T, edge};
}

// The explosions are drawn premultiplied with source-alpha blending, which
// multiplies every colour by its alpha twice: a half-transparent texel gives
// a quarter of its colour and takes half the sky away. So fire is painted at
// full brightness (the hue of its temperature, the strongest channel at 1)
// with a short edge, and it fades by shrinking and breaking up, not by
// thinning: there are no dim fringes or dark smoke to muddy the sky.

// A fire colour at full brightness.
Color Bright(Color c)
{
    float peak = std::max({c.r, c.g, c.b, 1e-6f});
    return {c.r / peak, c.g / peak, c.b / peak, c.a};
}

// Alpha with the short edge of the fire: none below lo, solid from hi up.
float Edge(float lo, float hi, float x) { return gfx::Smoothstep(lo, hi, x); }

struct FireStyle
{
    uint32_t seed;
    float r0;       // fireball radius at the first frame, in half cells
    float r1;       // and at the last
    float burnOut;  // how fast the flames shrink away (1 = by the last frame)
    float cooling;  // how fast the colour drops from white to orange
    float ragged;   // edge turbulence
    float evolve;   // how fast the pattern boils
    float flash;    // white flash filling the first frames
};

// Straight-alpha colour of a fireball frame at (u, v).
Color Fire(const FireStyle& s, int frame, float u, float v)
{
    if (frame >= 15) {
        return {};
    }
    float t = frame / 14.0f;
    float grow = 1.0f - (1.0f - t) * (1.0f - t);
    float radius = s.r0 + (s.r1 - s.r0) * grow;
    float qx = u / radius;
    float qy = v / radius;
    float z = t * s.evolve;
    float wx = gfx::Fbm3(qx * 1.3f, qy * 1.3f, z, s.seed + 1, 3);
    float wy = gfx::Fbm3(qx * 1.3f + 5.2f, qy * 1.3f - 1.7f, z, s.seed + 2, 3);
    float px = qx + 0.32f * wx;
    float py = qy + 0.32f * wy;
    float n = gfx::Fbm3(px * 2.3f, py * 2.3f, z * 1.4f, s.seed + 3, 5);
    float edge = gfx::Len(px, py) + s.ragged * n;
    // Hottest in the middle and in the bright tongues of the noise.
    float body = gfx::Smoothstep(1.0f, 0.0f, edge);
    float tongues = gfx::Fbm3(px * 3.1f, py * 3.1f, z + 7.0f, s.seed + 4, 4) * 0.5f + 0.5f;
    float heat = std::pow(body, 0.7f) * (0.55f + 0.65f * tongues);
    // The burning part shrinks to the hottest flecks as the fire dies.
    float limit = 0.03f + 0.55f * std::pow(std::min(t * s.burnOut, 1.0f), 1.3f);
    float alpha = Edge(limit, limit + 0.1f, heat);
    // White in the core, orange to red towards the edge and as it dies; never
    // below the red that still reads bright over a day sky.
    float temperature = gfx::Clamp(0.3f + 0.8f * heat - 0.35f * t * s.cooling + 0.1f * (1.0f - t), 0.4f, 1.0f);
    Color c = Bright(FireColor(temperature));
    if (s.flash > 0) {
        float fl = s.flash * std::exp(-t * 14.0f) * gfx::Smoothstep(1.05f, 0.0f, gfx::Len(u, v) / radius);
        c = gfx::Lerp(c, Hex(0xFFFDF0), gfx::Clamp01(fl));
        alpha = std::max(alpha, Edge(0.2f, 0.5f, fl));
    }
    return {c.r, c.g, c.b, alpha};
}

// A bright extra (spark, ring, glint) of strength k laid over the fire.
Color WithLight(const Color& fire, const Color& light, float k)
{
    float a = Edge(0.25f, 0.55f, k);
    if (a <= 0) {
        return fire;
    }
    return gfx::Over(fire, Color{light.r, light.g, light.b, a});
}

const FireStyle kClassic{101, 0.80f, 0.97f, 1.0f, 1.0f, 0.38f, 1.6f, 1.3f};
const FireStyle kSparkCore{202, 0.78f, 0.90f, 1.25f, 1.3f, 0.42f, 1.8f, 1.4f};
const FireStyle kFlak{303, 0.80f, 0.96f, 1.35f, 1.6f, 0.30f, 1.2f, 0.9f};
const FireStyle kFlashCore{404, 0.70f, 0.86f, 1.4f, 0.6f, 0.40f, 1.6f, 2.2f};
const FireStyle kRolling{505, 0.80f, 0.98f, 1.0f, 1.4f, 0.48f, 2.2f, 0.9f};
const FireStyle kSparkleCore{606, 0.80f, 0.90f, 1.2f, 0.9f, 0.36f, 1.6f, 1.6f};

Image Classic()
{
    return PaintSheet(kExplosionSheet, [](int f, float u, float v) { return Fire(kClassic, f, u, v); });
}

struct Spark
{
    float dx, dy, speed, width, life, heat, start;
};

std::vector<Spark> MakeSparks(uint32_t seed, int count)
{
    gfx::Sequence seq(seed);
    std::vector<Spark> sparks;
    for (int i = 0; i < count; ++i) {
        float a = seq.Range(0, 6.2831853f);
        float speed = seq.Range(0.35f, 1.05f);
        sparks.push_back({std::cos(a), std::sin(a), speed, seq.Range(0.025f, 0.06f), seq.Range(0.5f, 1.0f),
                          seq.Range(0.6f, 1.0f), seq.Range(0.0f, 0.18f)});
    }
    return sparks;
}

// Bright streaks flung out of a short-lived fireball.
Image Sparks()
{
    static const std::vector<Spark> sparks = MakeSparks(2024, 56);
    return PaintSheet(kExplosionSheet, [](int f, float u, float v) {
        Color c = Fire(kSparkCore, f, u, v);
        if (f >= 15) {
            return c;
        }
        float t = f / 14.0f;
        float best = 0;
        for (const Spark& s : sparks) {
            float ts = (t - s.start) / (1.0f - s.start);
            if (ts <= 0 || ts > s.life) {
                continue;
            }
            auto pos = [&](float tt, float& x, float& y) {
                float travel = s.speed * (1.0f - std::exp(-tt * 3.2f)) / (1.0f - std::exp(-3.2f));
                x = s.dx * travel * 0.88f;
                y = s.dy * travel * 0.88f - 0.3f * tt * tt;
            };
            float hx, hy, tx, ty;
            pos(ts, hx, hy);
            pos(std::max(0.0f, ts - 0.10f), tx, ty);
            float d = gfx::SdSegment(u, v, tx, ty, hx, hy);
            float k = 1.0f - ts / s.life;
            float along = gfx::Clamp01(1.0f - gfx::Len(u - hx, v - hy) / (gfx::Len(hx - tx, hy - ty) + 0.02f));
            float b = std::exp(-d / s.width) * k * (0.35f + 0.65f * along) * s.heat;
            best = std::max(best, b);
        }
        return WithLight(c, Bright(FireColor(0.7f + 0.3f * best)), best);
    });
}

// Flak: a hard orange burst that is gone almost at once.
Image Flak()
{
    return PaintSheet(kExplosionSheet, [](int f, float u, float v) { return Fire(kFlak, f, u, v); });
}

// A white flash whose shock ring runs out to the cell edge.
Image ShockFlash()
{
    return PaintSheet(kExplosionSheet, [](int f, float u, float v) {
        Color c = Fire(kFlashCore, f, u, v);
        if (f >= 15) {
            return c;
        }
        float t = f / 14.0f;
        float r = gfx::Len(u, v);
        float ringR = 0.28f + 0.52f * (1.0f - (1.0f - std::min(t, 1.0f)) * (1.0f - std::min(t, 1.0f)));
        float width = 0.035f + 0.08f * (1.0f - t);
        float wobble = 0.75f + 0.25f * gfx::Fbm3(u * 4.0f, v * 4.0f, t * 2.0f, 4040, 3);
        float ring = std::exp(-((r - ringR) / width) * ((r - ringR) / width)) *
                     std::pow(std::max(0.0f, 1.0f - t * 0.98f), 1.2f) * wobble;
        Color white = gfx::Lerp(Hex(0xD8E6FF), Hex(0xFFFFFF), gfx::Clamp01(ring * 1.2f));
        return WithLight(c, white, ring * 1.1f);
    });
}

// Rolling flames: a slower, redder, more ragged fire.
Image Rolling()
{
    return PaintSheet(kExplosionSheet, [](int f, float u, float v) { return Fire(kRolling, f, u, v); });
}

struct Glint
{
    float dx, dy, dist, size, phase, life;
};

// Golden glitter twinkling round a warm burst.
Image Sparkling()
{
    static const std::vector<Glint> glints = [] {
        gfx::Sequence seq(6060);
        std::vector<Glint> out;
        for (int i = 0; i < 70; ++i) {
            float a = seq.Range(0, 6.2831853f);
            out.push_back({std::cos(a), std::sin(a), std::sqrt(seq.Unit()), seq.Range(0.03f, 0.075f),
                           seq.Range(0, 6.2831853f), seq.Range(0.6f, 1.0f)});
        }
        return out;
    }();
    return PaintSheet(kExplosionSheet, [](int f, float u, float v) {
        Color c = Fire(kSparkleCore, f, u, v);
        if (f >= 15) {
            return c;
        }
        float t = f / 14.0f;
        float best = 0;
        for (const Glint& s : glints) {
            if (t > s.life) {
                continue;
            }
            float spread = 0.25f + 0.62f * (1.0f - std::exp(-t * 3.0f)) / (1.0f - std::exp(-3.0f));
            float gx = s.dx * s.dist * spread;
            float gy = s.dy * s.dist * spread - 0.12f * t * t;
            float twinkle = 0.5f + 0.5f * std::sin(s.phase + f * 2.3f);
            float size = s.size * (0.6f + 0.6f * twinkle) * (1.0f - 0.5f * t / s.life);
            float du = std::fabs(u - gx) / size;
            float dv = std::fabs(v - gy) / size;
            float star = std::max(std::exp(-(du * 0.6f + dv * 6.0f)), std::exp(-(dv * 0.6f + du * 6.0f)));
            star = std::max(star, std::exp(-(du * du + dv * dv) * 2.5f));
            best = std::max(best, star * (0.4f + 0.6f * twinkle) * (1.0f - t / s.life));
        }
        Color gold = gfx::Lerp(Hex(0xFFC94A), Hex(0xFFFBE8), gfx::Clamp01(best));
        return WithLight(c, gold, best);
    });
}

struct PuffStyle
{
    uint32_t seed;
    uint32_t dark;
    uint32_t lit;
    float r0, r1;
    float density;
    float ember;
    float ragged;
};

// Smoke puffs, 64-pixel cells: grow, thin and fade.
Color Puff(const PuffStyle& s, int frame, float u, float v)
{
    GasStyle g{s.seed, s.r0, s.r1, 30.0f, 0.0f, 0.0f, s.dark, s.lit, s.ragged, 0.25f, s.density, 1.3f, s.ember, 0.45f};
    Gas gas = Sample(g, frame, u, v);
    return {gas.color.r, gas.color.g, gas.color.b, gas.alpha};
}

const PuffStyle kWhite{707, 0x9A9FA6, 0xFFFFFF, 0.55f, 0.95f, 0.85f, 0.0f, 0.30f};
const PuffStyle kBlack{808, 0x0C0B0B, 0x4A4440, 0.60f, 0.95f, 1.0f, 1.6f, 0.34f};
const PuffStyle kTrail{909, 0x8A8C90, 0xDCDEE2, 0.45f, 0.90f, 0.7f, 0.0f, 0.36f};

Image WhiteSmoke()
{
    return PaintSheet(256, [](int f, float u, float v) { return Puff(kWhite, f, u, v); });
}

Image BlackSmoke()
{
    return PaintSheet(256, [](int f, float u, float v) { return Puff(kBlack, f, u, v); });
}

Image SmokeTrail()
{
    return PaintSheet(256, [](int f, float u, float v) { return Puff(kTrail, f, u, v); });
}

}  // namespace

std::vector<Asset> ExplosionAssets()
{
    return {
        {"explosion.png", Classic, kSheetCells},    {"explosion2.png", Sparks, kSheetCells},
        {"explosion3.png", Flak, kSheetCells},      {"explosion4.png", ShockFlash, kSheetCells},
        {"explosion5.png", Rolling, kSheetCells},      {"explosion6.png", Sparkling, kSheetCells},
    };
}

std::vector<Asset> SmokeAssets()
{
    return {
        {"whitesmoke.png", WhiteSmoke, kSheetCells},
        {"blacksmoke.png", BlackSmoke, kSheetCells},
        {"smoketrail.png", SmokeTrail, kSheetCells},
    };
}

}  // namespace art
