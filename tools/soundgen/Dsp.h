#pragma once
// Small signal-processing kit for the synthesised sounds: integer-hash
// noise, filters, oscillators and level helpers. Everything is float or
// double arithmetic in a fixed order, so every run gives the same samples.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

namespace sound {

constexpr int kRate = 44100;
constexpr double kPi = 3.14159265358979323846;

using Buffer = std::vector<float>;

inline int Frames(double seconds) { return static_cast<int>(std::lround(seconds * kRate)); }
inline double DbToGain(double db) { return std::pow(10.0, db / 20.0); }

uint32_t Hash(uint32_t a, uint32_t b);
// Uniform in [-1, 1) and [0, 1), from the index and a seed.
double Noise(uint32_t index, uint32_t seed);
double Unit(uint32_t index, uint32_t seed);

// A stream of white noise that can be integrated into brown noise.
class NoiseSource
{
public:
    explicit NoiseSource(uint32_t seed) : m_seed(seed) {}
    double White() { return Noise(m_index++, m_seed); }
    // Leaky integration of white noise: a deep rumble around unit level.
    double Brown()
    {
        m_brown = 0.996 * m_brown + 0.06 * White();
        return m_brown;
    }

private:
    uint32_t m_seed;
    uint32_t m_index = 0;
    double m_brown = 0.0;
};

// Second-order filter (transposed direct form II) with cookbook designs;
// the designs may be changed every sample for sweeps.
class Biquad
{
public:
    void LowPass(double hz, double q);
    void HighPass(double hz, double q);
    void BandPass(double hz, double q);  // unit gain at the centre
    double Process(double x);

private:
    void Set(double b0, double b1, double b2, double a0, double a1, double a2);
    double m_b0 = 1.0, m_b1 = 0.0, m_b2 = 0.0, m_a1 = 0.0, m_a2 = 0.0;
    double m_z1 = 0.0, m_z2 = 0.0;
};

class OnePoleLowPass
{
public:
    void Set(double hz) { m_k = 1.0 - std::exp(-2.0 * kPi * hz / kRate); }
    double Process(double x) { return m_y += m_k * (x - m_y); }

private:
    double m_k = 1.0, m_y = 0.0;
};

// A sawtooth with band-limited steps; phase in [0, 1).
class Saw
{
public:
    explicit Saw(double phase = 0.0) : m_phase(phase) {}
    double Next(double hz);

private:
    double m_phase;
};

// One period of a sine in kSineTable steps (and one more), for fast lookups.
constexpr int kSineTable = 4096;
const double* SineTable();

// Phase accumulator for sines with a gliding frequency, read from the table
// with linear interpolation (error below -120 dB).
class Sine
{
public:
    explicit Sine(double phase = 0.0) : m_phase(phase), m_table(SineTable()) {}
    double Next(double hz)
    {
        const double at = m_phase * kSineTable;
        const int i = static_cast<int>(at);
        const double v = m_table[i] + (at - i) * (m_table[i + 1] - m_table[i]);
        m_phase += hz / kRate;
        m_phase -= std::floor(m_phase);
        return v;
    }

private:
    double m_phase;
    const double* m_table;
};

// exp(-t / tau) after a linear attack of the given length.
inline double Strike(double t, double attack, double tau)
{
    if (t < 0.0)
        return 0.0;
    if (t < attack)
        return t / attack;
    return std::exp(-(t - attack) / tau);
}

// The same envelope sample by sample, without an exp() per sample.
class Hit
{
public:
    Hit(double attack, double tau)
        : m_attack(std::max(1.0, attack * kRate)), m_factor(std::exp(-1.0 / (tau * kRate)))
    {
    }
    double Next()
    {
        if (m_n < m_attack)
            return m_n++ / m_attack;
        const double v = m_decay;
        m_decay *= m_factor;
        return v;
    }

private:
    double m_attack, m_factor;
    double m_n = 0.0, m_decay = 1.0;
};

// Exponential glide from a to b over the given time, then b.
inline double Glide(double a, double b, double t, double time)
{
    return t >= time ? b : a * std::pow(b / a, t / time);
}

// Raised-cosine ramps at both ends so a sound starts and stops at rest.
void FadeEdges(Buffer& b, double inSeconds, double outSeconds);
// Adds the part past length back onto the start (tails of a loop wrap).
void Fold(Buffer& b, size_t length);
// A high-pass run round a loop (twice, keeping the second turn) so the
// filter's state carries across the seam; removes offset and rumble.
void LoopHighPass(Buffer& b, double hz);
double Peak(const Buffer& b);
double Rms(const Buffer& b);
void Scale(Buffer& b, double gain);
// Scales to the given peak level in dBFS.
void NormalisePeak(Buffer& b, double db);
// Soft saturation: tanh(drive * x) / tanh(drive).
void SoftClip(Buffer& b, double drive);

}  // namespace sound
