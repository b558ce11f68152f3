// Percussive effects: the autocannon loop and the two explosions.
#include <algorithm>

#include "Sounds.h"

namespace sound {

namespace {
// One autocannon round added at start: breech click, muzzle crack, a low
// thump gliding 60 -> 40 Hz, a short ring of the mount and a rumble tail.
// vary scales level, pitch and decay by a few per cent.
void AddShot(Buffer& b, int start, uint32_t seed, const double vary[3])
{
    const int n = Frames(0.6);
    NoiseSource noise(seed);
    Biquad click, crack, snap, tail;
    click.HighPass(2500.0, 0.7);
    crack.BandPass(1700.0 * vary[1], 0.8);
    snap.BandPass(4300.0 * vary[1], 1.2);
    tail.LowPass(480.0, 0.7);
    Sine thump, body, ring1, ring2;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double w = noise.White();
        double v = 0.9 * click.Process(w) * Strike(t, 0.0002, 0.0005);
        v += 2.6 * crack.Process(w) * Strike(t, 0.0005, 0.024 * vary[2]);
        v += 1.3 * snap.Process(w) * Strike(t, 0.0003, 0.008 * vary[2]);
        v += 1.0 * thump.Next((40.0 + 20.0 * std::exp(-t / 0.035)) * vary[1]) * Strike(t, 0.002, 0.09 * vary[2]);
        v += 0.5 * body.Next((90.0 + 60.0 * std::exp(-t / 0.02)) * vary[1]) * Strike(t, 0.001, 0.04 * vary[2]);
        v += 0.05 * (ring1.Next(2310.0 * vary[1]) + ring2.Next(3170.0 * vary[1])) * Strike(t, 0.001, 0.018);
        v += 0.9 * tail.Process(noise.Brown()) * Strike(t, 0.004, 0.12 * vary[2]);
        b[static_cast<size_t>(start + i)] += static_cast<float>(v * vary[0]);
    }
}
}  // namespace

Buffer GunLoop()
{
    // Four rounds 0.2 s apart, the first at 50 ms; the loop is synthesised
    // round a circle so the last round's tail rings into the first.
    const size_t length = 35280;
    Buffer b(length + static_cast<size_t>(Frames(0.6)) + static_cast<size_t>(Frames(0.7)));
    for (uint32_t k = 0; k < 4; ++k) {
        double vary[3];
        for (uint32_t j = 0; j < 3; ++j)
            vary[j] = 1.0 + 0.05 * Noise(k * 3 + j, 0x6A7);
        AddShot(b, Frames(0.05 + 0.2 * k), 0x5000 + k, vary);
    }
    Fold(b, length);
    LoopHighPass(b, 25.0);
    NormalisePeak(b, kPeakDb);
    return b;
}

Buffer SmallExplosion()
{
    // A sharp crack: noise with a 2 ms attack and 80 ms decay through a
    // low-pass closing from 6 kHz to 800 Hz, with a little body beneath.
    const int n = Frames(0.6);
    Buffer b(static_cast<size_t>(n));
    NoiseSource noise(0xE5A1);
    Biquad lowPass, lowPass2;
    Sine thump;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double cutoff = 800.0 + 5200.0 * std::exp(-t / 0.07);
        lowPass.LowPass(cutoff, 0.75);
        lowPass2.LowPass(cutoff * 1.3, 0.6);
        const double env = Strike(t, 0.002, 0.08);
        double v = lowPass2.Process(lowPass.Process(noise.White())) * env;
        v += 0.35 * thump.Next(50.0 + 35.0 * std::exp(-t / 0.03)) * Strike(t, 0.003, 0.06);
        v += 0.25 * noise.Brown() * Strike(t, 0.01, 0.15);
        b[static_cast<size_t>(i)] = static_cast<float>(v);
    }
    FadeEdges(b, 0.0, 0.05);
    NormalisePeak(b, kPeakDb);
    return b;
}

Buffer HeavyBoom()
{
    // A heavy boom: a body gliding 55 -> 30 Hz, a brown-noise rumble and an
    // opening crack, driven into soft saturation.
    const int n = Frames(1.0);
    Buffer b(static_cast<size_t>(n));
    NoiseSource noise(0xB00A);
    Biquad rumble, crack, mid;
    rumble.LowPass(320.0, 0.7);
    crack.HighPass(1200.0, 0.7);
    mid.BandPass(650.0, 0.9);
    Sine body;
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double w = noise.White();
        double v = 1.0 * body.Next(30.0 + 25.0 * std::exp(-t / 0.16)) * Strike(t, 0.004, 0.28);
        v += 1.1 * rumble.Process(noise.Brown()) * Strike(t, 0.012, 0.34);
        v += 0.6 * crack.Process(w) * Strike(t, 0.0008, 0.018);
        v += 0.8 * mid.Process(w) * Strike(t, 0.002, 0.07);
        b[static_cast<size_t>(i)] = static_cast<float>(v);
    }
    NormalisePeak(b, 0.0);
    SoftClip(b, 2.2);
    FadeEdges(b, 0.0, 0.12);
    NormalisePeak(b, kPeakDb);
    return b;
}

}  // namespace sound
