/*
 * Implements the noise, filter, sawtooth and level helpers that the sounds are built from.
 * Generators and filters work one sample at a time and carry their state between calls, while the
 * level helpers change a whole buffer in place. Noise is a pure function of index and seed, so a
 * sound can be repeated exactly. Fades, folding and filtering change the peak, so peak
 * normalisation belongs after them.
 */
#include "Dsp.h"

#include <algorithm>

namespace sound {

// Relies on unsigned arithmetic wrapping at 32 bits. Changing a constant or shift here changes
// every sound that uses noise.
uint32_t Hash(uint32_t a, uint32_t b)
{
    uint32_t h = a * 0x9E3779B1u ^ (b + 0x7F4A7C15u) * 0x85EBCA77u;
    h ^= h >> 16;
    h *= 0x7FEB352Du;
    h ^= h >> 15;
    h *= 0x846CA68Bu;
    h ^= h >> 16;
    return h;
}

// Keeps the top 24 bits and divides by 2^24, so the largest result is 16777215 / 16777216, just
// below 1.
double Unit(uint32_t index, uint32_t seed) { return (Hash(index, seed) >> 8) * (1.0 / 16777216.0); }
double Noise(uint32_t index, uint32_t seed) { return 2.0 * Unit(index, seed) - 1.0; }

const double* SineTable()
{
    // Built on first use and kept until the program ends, so the pointer stays valid. The extra
    // entry lets a lookup in the last step, 4095, read its right-hand neighbour.
    static const std::vector<double> table = [] {
        std::vector<double> t(kSineTable + 1);
        for (int i = 0; i <= kSineTable; ++i)
            t[static_cast<size_t>(i)] = std::sin(2.0 * kPi * i / kSineTable);
        return t;
    }();
    return table.data();
}

// Dividing by a0 here spares Process that term. The delay state m_z1 and m_z2 is left alone, so a
// filter can be retuned in the middle of a sound without a restart.
void Biquad::Set(double b0, double b1, double b2, double a0, double a1, double a2)
{
    m_b0 = b0 / a0;
    m_b1 = b1 / a0;
    m_b2 = b2 / a0;
    m_a1 = a1 / a0;
    m_a2 = a2 / a0;
}

void Biquad::LowPass(double hz, double q)
{
    // The cutoff is capped at 0.45 of the rate, 19845 Hz, because at half the rate sin(w) reaches
    // 0 and the filter loses its damping.
    const double w = 2.0 * kPi * std::min(hz, 0.45 * kRate) / kRate, c = std::cos(w), a = std::sin(w) / (2.0 * q);
    Set((1.0 - c) / 2.0, 1.0 - c, (1.0 - c) / 2.0, 1.0 + a, -2.0 * c, 1.0 - a);
}

void Biquad::HighPass(double hz, double q)
{
    const double w = 2.0 * kPi * std::min(hz, 0.45 * kRate) / kRate, c = std::cos(w), a = std::sin(w) / (2.0 * q);
    // The three input weights add up to zero, so a constant offset is removed completely.
    Set((1.0 + c) / 2.0, -(1.0 + c), (1.0 + c) / 2.0, 1.0 + a, -2.0 * c, 1.0 - a);
}

void Biquad::BandPass(double hz, double q)
{
    const double w = 2.0 * kPi * std::min(hz, 0.45 * kRate) / kRate, c = std::cos(w), a = std::sin(w) / (2.0 * q);
    Set(a, 0.0, -a, 1.0 + a, -2.0 * c, 1.0 - a);
}

double Biquad::Process(double x)
{
    const double y = m_b0 * x + m_z1;
    // m_z1 must be updated first, as it needs m_z2 from the previous sample.
    m_z1 = m_b1 * x - m_a1 * y + m_z2;
    m_z2 = m_b2 * x - m_a2 * y;
    return y;
}

double Saw::Next(double hz)
{
    const double dt = hz / kRate;
    double v = 2.0 * m_phase - 1.0;
    // Polynomial smoothing of the step around the wrap.
    if (m_phase < dt) {
        const double t = m_phase / dt;
        // At phase 0 this lifts -1 to 0, and the other branch brings +1 down to 0 just before the
        // wrap, so both sides meet. The two zones stay apart only while hz is below half the rate.
        v -= t + t - t * t - 1.0;
    } else if (m_phase > 1.0 - dt) {
        const double t = (m_phase - 1.0) / dt;
        v -= t * t + t + t + 1.0;
    }
    m_phase += dt;
    m_phase -= std::floor(m_phase);
    return v;
}

void FadeEdges(Buffer& b, double inSeconds, double outSeconds)
{
    // Capped to the buffer, so short sounds are not overrun; a length of 0 skips its loop and the
    // division in it.
    const size_t in = std::min(b.size(), static_cast<size_t>(Frames(inSeconds)));
    const size_t out = std::min(b.size(), static_cast<size_t>(Frames(outSeconds)));
    for (size_t i = 0; i < in; ++i)
        b[i] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / in));
    for (size_t i = 0; i < out; ++i)
        b[b.size() - 1 - i] *= static_cast<float>(0.5 - 0.5 * std::cos(kPi * static_cast<double>(i) / out));
}

void Fold(Buffer& b, size_t length)
{
    // The modulo handles tails longer than one turn: with length 100, samples 100 and 200 both
    // land on 0. length must not be 0 for a filled buffer.
    for (size_t i = length; i < b.size(); ++i)
        b[i % length] += b[i];
    b.resize(length);
}

void LoopHighPass(Buffer& b, double hz)
{
    // Both passes must read the unfiltered input, so it is copied before b is overwritten. The
    // first pass serves only to charge the filter.
    const Buffer once = b;
    Biquad filter;
    filter.HighPass(hz, 0.7);
    for (int pass = 0; pass < 2; ++pass)
        for (size_t i = 0; i < once.size(); ++i)
            b[i] = static_cast<float>(filter.Process(once[i]));
}

double Peak(const Buffer& b)
{
    double peak = 0.0;
    for (float v : b)
        peak = std::max(peak, static_cast<double>(std::fabs(v)));
    return peak;
}

double Rms(const Buffer& b)
{
    double sum = 0.0;
    for (float v : b)
        sum += static_cast<double>(v) * v;
    return b.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(b.size()));
}

void Scale(Buffer& b, double gain)
{
    for (float& v : b)
        v = static_cast<float>(v * gain);
}

void NormalisePeak(Buffer& b, double db)
{
    const double peak = Peak(b);
    // A silent buffer is left as it is, since there is no peak to divide by.
    if (peak > 0.0)
        Scale(b, DbToGain(db) / peak);
}

void SoftClip(Buffer& b, double drive)
{
    // Full scale stays at full scale: 1 maps to 1, while at drive 2.2 an input of 0.5 rises to
    // about 0.82. drive must not be 0.
    const double norm = std::tanh(drive);
    for (float& v : b)
        v = static_cast<float>(std::tanh(drive * v) / norm);
}

}  // namespace sound
