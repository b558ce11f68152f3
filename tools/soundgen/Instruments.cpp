/*
 * Mixes synthesised brass, snare, timpani and distant gunfire into a buffer the caller owns, and
 * computes a reverb for a looped buffer. Each Add function turns its start time into a frame
 * index, builds fresh oscillators and filters, and adds its samples through one bounds-checked
 * helper, so notes may overlap and be added in any order, apart from float rounding. The seed
 * fixes the random parts of a note. LoopReverb needs the finished mix, because it reads the whole
 * loop twice.
 */
#include "Instruments.h"

#include <algorithm>

namespace sound {

namespace {
// Samples before the start or past the end are dropped, so a note near the edge is cut off and the
// buffer never grows. Leave room after the last note if its tail is to be kept.
void Add(Buffer& b, int index, double v)
{
    if (index >= 0 && static_cast<size_t>(index) < b.size())
        b[static_cast<size_t>(index)] += static_cast<float>(v);
}
}  // namespace

void AddBrass(Buffer& b, double at, double seconds, double hz, double level, const BrassTone& tone, uint32_t seed)
{
    // Detuned saws through a low-pass that flares open on the attack, the
    // way a brass note speaks, then settles.
    const double release = 0.06;
    // The note holds for seconds and then needs 60 ms more to fade out.
    const int start = Frames(at), n = Frames(seconds + release);
    // Seeded starting phases keep the three saws from lining up at each onset, and give the same
    // note again for the same seed.
    Saw a(Unit(1, seed)), c(Unit(2, seed)), d(Unit(3, seed));
    Biquad voice, tame;
    tame.LowPass(3800.0, 0.7);
    Sine wobble(Unit(4, seed));
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Vibrato is absent for the first 0.18 s, then grows to full depth at 0.43 s, so short
        // notes stay straight.
        const double vib = 1.0 + tone.vibrato * std::min(1.0, std::max(0.0, (t - 0.18) / 0.25)) * wobble.Next(5.2);
        // The pitch starts 1.2 per cent flat and slides up within a few hundredths of a second.
        const double f = hz * (1.0 - 0.012 * std::exp(-t / 0.025)) * vib;
        double v = 0.5 * a.Next(f) + 0.4 * c.Next(f * 1.0021) + 0.3 * d.Next(f * 0.9983);
        // Frame 0 passes this test too, so the filter is designed before its first use.
        if (i % 8 == 0) {  // the filter moves slowly enough to be set every 8 samples
            const double flare = t < tone.attack ? t / tone.attack : std::exp(-(t - tone.attack) / 0.14);
            // At 200 Hz and brightness 1 the cutoff goes from 900 Hz at flare 0 to 2100 at flare
            // 1. The lower bound, 450 to 1350 Hz, keeps low notes audible, and 6000 Hz caps high
            // ones.
            voice.LowPass(
                std::min(std::max(f * (2.5 + tone.brightness * (2.0 + 6.0 * flare)), 450.0 + 900.0 * flare), 6000.0),
                1.1);
        }
        v = tame.Process(voice.Process(v));
        // Rises to 1 over the attack, then sags to 0.82. With an attack of 0 the first branch is
        // never taken, so nothing is divided by zero.
        double env = t < tone.attack ? std::sin(0.5 * kPi * t / tone.attack)
                                     : 0.82 + 0.18 * std::exp(-(t - tone.attack) / 0.09);
        // The release multiplies the envelope instead of replacing it, so a note ended during its
        // attack fades from wherever it has got to.
        if (t > seconds)
            env *= std::max(0.0, 1.0 - (t - seconds) / release);
        Add(b, start + i, level * env * v);
    }
}

// level sets the tone as well as the volume: at 1 the rattle is centred on 3800 Hz and decays over
// 80 ms, at 0.25 on 2900 Hz over 57.5 ms.
void AddSnare(Buffer& b, double at, double level, uint32_t seed)
{
    // Stick click, drum-head body and the rattle of the snares; soft
    // strokes ring shorter and darker.
    const int start = Frames(at), n = Frames(0.3);
    NoiseSource noise(seed);
    Biquad rattle, sizzle, stick;
    rattle.BandPass(2600.0 + 1200.0 * level, 0.6);
    sizzle.HighPass(5500.0, 0.7);
    stick.HighPass(3000.0, 0.7);
    Sine head(0.0), overtone(0.25);
    Hit snares(0.0006, 0.05 + 0.03 * level), hiss(0.0003, 0.025), click(0.0001, 0.0007), skin(0.0005, 0.032),
        ring(0.0005, 0.018), drop(0.0, 0.008);
    const double tune = 1.0 + 0.03 * Noise(5, seed);
    for (int i = 0; i < n; ++i) {
        // One noise sample feeds all three filters, so the layers sound like a single stroke.
        const double w = noise.White();
        double v = 1.5 * rattle.Process(w) * snares.Next();
        v += 0.5 * sizzle.Process(w) * hiss.Next();
        v += 0.6 * stick.Process(w) * click.Next();
        // The head drops from about 230 Hz to 185 as drop decays, with both scaled by up to 3 per
        // cent either way by tune.
        v += 0.7 * head.Next((185.0 + 45.0 * drop.Next()) * tune) * skin.Next();
        v += 0.3 * overtone.Next(332.0 * tune) * ring.Next();
        Add(b, start + i, level * v);
    }
}

// Sums six sine modes at fixed multiples of hz, each with its own gain and decay; for hz = 100 the
// second one rings at 150.4 Hz.
void AddTimpani(Buffer& b, double at, double hz, double level, uint32_t seed)
{
    // The drum's inharmonic modes, slightly sharp at the blow, over a felt
    // mallet's thud.
    static const double ratio[] = {1.0, 1.504, 1.742, 2.0, 2.245, 2.494};
    static const double gain[] = {1.0, 0.55, 0.28, 0.32, 0.16, 0.1};
    static const double tau[] = {0.8, 0.6, 0.4, 0.45, 0.28, 0.2};
    const int start = Frames(at), n = Frames(3.0);
    NoiseSource noise(seed);
    Biquad thud;
    thud.LowPass(700.0, 0.7);
    Sine modes[6];
    Hit decay[6] = {{0.003, tau[0]}, {0.003, tau[1]}, {0.003, tau[2]},
                    {0.003, tau[3]}, {0.003, tau[4]}, {0.003, tau[5]}};
    Hit felt(0.001, 0.015), settle(0.0, 0.05);
    for (int i = 0; i < n; ++i) {
        // All modes share this bend, so their ratios hold while the pitch falls from 2 per cent
        // sharp.
        const double bend = 1.0 + 0.02 * settle.Next();
        double v = 0.0;
        for (int k = 0; k < 6; ++k)
            v += gain[k] * modes[k].Next(hz * ratio[k] * bend) * decay[k].Next();
        v += 0.9 * thud.Process(noise.White()) * felt.Next();
        Add(b, start + i, level * v);
    }
}

// The second turn of the loop is the echo: 0.42 s later, at 30 per cent of the level and through a
// lower cutoff.
void AddFlak(Buffer& b, double at, double level, uint32_t seed)
{
    // Muffled by distance: only the low rumble and a dull crack arrive,
    // then the echo off the hills.
    for (int echo = 0; echo < 2; ++echo) {
        const int start = Frames(at + 0.42 * echo), n = Frames(2.2);
        const double gain = level * (echo == 0 ? 1.0 : 0.3);
        // The echo uses seed + 1, so shots with consecutive seeds would share a noise stream.
        NoiseSource noise(seed + static_cast<uint32_t>(echo));
        Biquad rumble, crack;
        rumble.LowPass(echo == 0 ? 320.0 : 220.0, 0.7);
        crack.BandPass(850.0, 1.0);
        Hit boom(0.012, 0.42), crackle(0.002, 0.04);
        for (int i = 0; i < n; ++i) {
            // Brown and White both draw from the same stream, so swapping these two lines changes
            // the sound.
            double v = 1.3 * rumble.Process(noise.Brown()) * boom.Next();
            v += 0.9 * crack.Process(noise.White()) * crackle.Next();
            Add(b, start + i, gain * v);
        }
    }
}

// Feeds six parallel damped combs into three all-passes in series. The result has the length of
// dry and holds the reverb alone, so the caller has to mix it with the dry signal.
Buffer LoopReverb(const Buffer& dry)
{
    static const int combDelay[] = {1557, 1617, 1491, 1422, 1277, 1356};
    static const int allpassDelay[] = {556, 441, 341};
    const size_t n = dry.size();
    Buffer wet(n);
    std::vector<std::vector<double>> combs, allpasses;
    for (int d : combDelay)
        combs.emplace_back(static_cast<size_t>(d), 0.0);
    for (int d : allpassDelay)
        allpasses.emplace_back(static_cast<size_t>(d), 0.0);
    std::vector<double> damp(combs.size(), 0.0);
    // Two turns round the loop: the second starts with the first's ring.
    for (size_t pass = 0; pass < 2; ++pass) {
        for (size_t i = 0; i < n; ++i) {
            const double x = dry[i] * 0.12;
            double sum = 0.0;
            for (size_t c = 0; c < combs.size(); ++c) {
                std::vector<double>& line = combs[c];
                // Counting on across both turns keeps each delay line continuous at the seam, even
                // when its length does not divide n.
                const size_t at = (pass * n + i) % line.size();
                const double out = line[at];
                // A low-pass inside the feedback makes high frequencies die away faster. With the
                // 0.8 below, the loop gain stays under 1, so the ring always decays.
                damp[c] = 0.7 * out + 0.3 * damp[c];
                line[at] = x + 0.8 * damp[c];
                sum += out;
            }
            for (std::vector<double>& line : allpasses) {
                const size_t at = (pass * n + i) % line.size();
                const double delayed = line[at];
                // The new value must be stored before sum is replaced, since the output subtracts
                // half of it from the delayed one.
                line[at] = sum + 0.5 * delayed;
                sum = delayed - 0.5 * line[at];
            }
            // The first turn only fills the delay lines; its output lacks the tail from the loop's
            // end and is thrown away.
            if (pass == 1)
                wet[i] = static_cast<float>(sum);
        }
    }
    return wet;
}

}  // namespace sound
