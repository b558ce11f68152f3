#pragma once
// Integer-hash noise: the same bytes on every run and library version.
#include <cstdint>

namespace gfx {

uint32_t Mix32(uint32_t x);
uint32_t Hash2(int x, int y, uint32_t seed);
uint32_t Hash3(int x, int y, int z, uint32_t seed);
// Uniform in [0, 1).
inline float Unit(uint32_t h) { return static_cast<float>(h >> 8) * (1.0f / 16777216.0f); }
inline float Unit2(int x, int y, uint32_t seed) { return Unit(Hash2(x, y, seed)); }
inline float Unit3(int x, int y, int z, uint32_t seed) { return Unit(Hash3(x, y, z, seed)); }

// Gradient noise, roughly in [-1, 1].
float Noise2(float x, float y, uint32_t seed);
float Noise3(float x, float y, float z, uint32_t seed);

// Fractal sums of octaves (each octave rotated to hide the lattice), about [-1, 1].
float Fbm2(float x, float y, uint32_t seed, int octaves, float lacunarity = 2.0f, float gain = 0.5f);
float Fbm3(float x, float y, float z, uint32_t seed, int octaves, float lacunarity = 2.0f, float gain = 0.5f);
// Sum of |noise| octaves: billowy, in [0, 1].
float Turbulence3(float x, float y, float z, uint32_t seed, int octaves);
// 1 - |noise| octaves: sharp crests, in [0, 1].
float Ridged2(float x, float y, uint32_t seed, int octaves);

// A small deterministic sequence for placing things (sparks, stars).
class Sequence
{
public:
    explicit Sequence(uint32_t seed) : m_state(seed) {}
    uint32_t Next() { return Mix32(m_state++ * 0x9E3779B9u + 0x632BE5ABu); }
    float Unit() { return gfx::Unit(Next()); }
    float Range(float lo, float hi) { return lo + (hi - lo) * Unit(); }

private:
    uint32_t m_state;
};

}  // namespace gfx
