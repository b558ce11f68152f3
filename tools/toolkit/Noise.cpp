/*
 * Makes repeatable gradient noise in two and three dimensions. The integer corners around a point
 * are hashed with the seed, each hash picks a gradient, and the corner dot products are blended by
 * the faded fractions. The layered functions sum octaves of that, changing seed and coordinates
 * between them, and divide by the total weight. Nothing is stored between calls, so the same
 * arguments give the same value.
 */
#include "Noise.h"

#include <cmath>

namespace gfx {
namespace {

// Sixteen unit directions, written out so no library trigonometry is involved.
constexpr float kGrad2[16][2] = {
    {1.0f, 0.0f},          {0.9238795f, 0.3826834f},  {0.7071068f, 0.7071068f},  {0.3826834f, 0.9238795f},
    {0.0f, 1.0f},          {-0.3826834f, 0.9238795f}, {-0.7071068f, 0.7071068f}, {-0.9238795f, 0.3826834f},
    {-1.0f, 0.0f},         {-0.9238795f, -0.3826834f}, {-0.7071068f, -0.7071068f}, {-0.3826834f, -0.9238795f},
    {0.0f, -1.0f},         {0.3826834f, -0.9238795f}, {0.7071068f, -0.7071068f},  {0.9238795f, -0.3826834f},
};

// Twelve cube-edge directions, four of them repeated to fill sixteen slots, so that a 4-bit mask
// can pick one.
constexpr float kGrad3[16][3] = {
    {1, 1, 0}, {-1, 1, 0}, {1, -1, 0}, {-1, -1, 0}, {1, 0, 1}, {-1, 0, 1}, {1, 0, -1}, {-1, 0, -1},
    {0, 1, 1}, {0, -1, 1}, {0, 1, -1}, {0, -1, -1}, {1, 1, 0}, {-1, 1, 0}, {0, -1, 1}, {0, -1, -1},
};

// Runs from 0 to 1 with zero first and second derivatives at both ends, so neighbouring cells join
// without a visible crease.
inline float Fade(float t) { return t * t * t * (t * (t * 6 - 15) + 10); }

inline int Floor(float v)
{
    // The cast truncates towards zero, so negative fractions need a step down: -1.25 becomes -1,
    // then -2, while -2.0 stays.
    int i = static_cast<int>(v);
    return v < static_cast<float>(i) ? i - 1 : i;
}

inline float Dot2(uint32_t h, float x, float y)
{
    const float* g = kGrad2[h & 15];
    return g[0] * x + g[1] * y;
}

inline float Dot3(uint32_t h, float x, float y, float z)
{
    const float* g = kGrad3[h & 15];
    return g[0] * x + g[1] * y + g[2] * z;
}

// Rotation between octaves (about 37 degrees) and its 3-D cousin.
constexpr float kRc = 0.7986355f;
constexpr float kRs = 0.6018150f;

}  // namespace

uint32_t Mix32(uint32_t x)
{
    // Each xor-shift and each odd multiplication can be undone, so distinct inputs give distinct
    // outputs. Zero stays zero.
    x ^= x >> 16;
    x *= 0x7FEB352Du;
    x ^= x >> 15;
    x *= 0x846CA68Bu;
    x ^= x >> 16;
    return x;
}

uint32_t Hash2(int x, int y, uint32_t seed)
{
    return Mix32(static_cast<uint32_t>(x) * 0x8DA6B343u ^ Mix32(static_cast<uint32_t>(y) * 0xD8163841u ^ seed));
}

uint32_t Hash3(int x, int y, int z, uint32_t seed)
{
    return Mix32(static_cast<uint32_t>(x) * 0x8DA6B343u ^
                 Mix32(static_cast<uint32_t>(y) * 0xD8163841u ^ Mix32(static_cast<uint32_t>(z) * 0xCB1AB31Fu ^ seed)));
}

float Noise2(float x, float y, uint32_t seed)
{
    int ix = Floor(x);
    int iy = Floor(y);
    float fx = x - ix;
    float fy = y - iy;
    float u = Fade(fx);
    float v = Fade(fy);
    float n00 = Dot2(Hash2(ix, iy, seed), fx, fy);
    float n10 = Dot2(Hash2(ix + 1, iy, seed), fx - 1, fy);
    float n01 = Dot2(Hash2(ix, iy + 1, seed), fx, fy - 1);
    float n11 = Dot2(Hash2(ix + 1, iy + 1, seed), fx - 1, fy - 1);
    float a = n00 + (n10 - n00) * u;
    float b = n01 + (n11 - n01) * u;
    // With all four gradients pointing at the cell centre each product there is 0.7071, so 1.41
    // brings that extreme to about 0.997. At integer points the result is 0.
    return (a + (b - a) * v) * 1.41f;
}

float Noise3(float x, float y, float z, uint32_t seed)
{
    int ix = Floor(x);
    int iy = Floor(y);
    int iz = Floor(z);
    float fx = x - ix;
    float fy = y - iy;
    float fz = z - iz;
    float u = Fade(fx);
    float v = Fade(fy);
    float w = Fade(fz);
    float c[2][2][2];
    for (int k = 0; k < 2; ++k) {
        for (int j = 0; j < 2; ++j) {
            for (int i = 0; i < 2; ++i) {
                c[k][j][i] = Dot3(Hash3(ix + i, iy + j, iz + k, seed), fx - i, fy - j, fz - k);
            }
        }
    }
    float x00 = c[0][0][0] + (c[0][0][1] - c[0][0][0]) * u;
    float x10 = c[0][1][0] + (c[0][1][1] - c[0][1][0]) * u;
    float x01 = c[1][0][0] + (c[1][0][1] - c[1][0][0]) * u;
    float x11 = c[1][1][0] + (c[1][1][1] - c[1][1][0]) * u;
    float y0 = x00 + (x10 - x00) * v;
    float y1 = x01 + (x11 - x01) * v;
    return (y0 + (y1 - y0) * w) * 0.95f;
}

float Fbm2(float x, float y, uint32_t seed, int octaves, float lacunarity, float gain)
{
    float sum = 0;
    float amp = 1;
    float norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * Noise2(x, y, seed + static_cast<uint32_t>(o) * 1013u);
        norm += amp;
        float rx = kRc * x - kRs * y;
        float ry = kRs * x + kRc * y;
        // Rotation and scaling leave the origin fixed, where the noise is 0 in every octave; the
        // shift moves it off so those zeros do not pile up.
        x = rx * lacunarity + 17.13f;
        y = ry * lacunarity - 9.71f;
        amp *= gain;
    }
    // Dividing by the summed weights keeps the range of a single octave: three octaves at gain 0.5
    // divide by 1.75. octaves must be at least 1, or this is 0 / 0.
    return sum / norm;
}

float Fbm3(float x, float y, float z, uint32_t seed, int octaves, float lacunarity, float gain)
{
    float sum = 0;
    float amp = 1;
    float norm = 0;
    for (int o = 0; o < octaves; ++o) {
        sum += amp * Noise3(x, y, z, seed + static_cast<uint32_t>(o) * 1013u);
        norm += amp;
        float rx = kRc * x - kRs * y;
        float ry = kRs * x + kRc * y;
        x = rx * lacunarity + 17.13f;
        y = ry * lacunarity - 9.71f;
        z = z * lacunarity + 5.37f;
        amp *= gain;
    }
    return sum / norm;
}

float Turbulence3(float x, float y, float z, uint32_t seed, int octaves)
{
    float sum = 0;
    float amp = 1;
    float norm = 0;
    for (int o = 0; o < octaves; ++o) {
        // The absolute value folds the noise at its zero crossings, leaving sharp creases and a
        // result that is never negative.
        sum += amp * std::fabs(Noise3(x, y, z, seed + static_cast<uint32_t>(o) * 733u));
        norm += amp;
        float rx = kRc * x - kRs * y;
        float ry = kRs * x + kRc * y;
        x = rx * 2.0f + 3.1f;
        y = ry * 2.0f - 7.7f;
        z = z * 2.0f + 1.3f;
        amp *= 0.5f;
    }
    return sum / norm;
}

float Ridged2(float x, float y, uint32_t seed, int octaves)
{
    float sum = 0;
    float amp = 1;
    float norm = 0;
    for (int o = 0; o < octaves; ++o) {
        float n = 1.0f - std::fabs(Noise2(x, y, seed + static_cast<uint32_t>(o) * 577u));
        // Ridges peak at 1 where the noise crosses 0; squaring narrows them, as noise of 0.5 gives
        // 0.25.
        sum += amp * n * n;
        norm += amp;
        float rx = kRc * x - kRs * y;
        float ry = kRs * x + kRc * y;
        x = rx * 2.0f + 11.3f;
        y = ry * 2.0f + 4.9f;
        amp *= 0.5f;
    }
    return sum / norm;
}

}  // namespace gfx
