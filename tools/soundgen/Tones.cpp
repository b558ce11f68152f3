// The pitched effects: the air-raid siren, the dive and the falling bomb.
#include <algorithm>

#include "Sounds.h"

namespace sound {

Buffer AirRaidSiren()
{
    // Rise, hold and fall of a motor siren, from detuned saws through a
    // resonant low-pass, with a slow tremolo and a distant echo.
    const int n = Frames(3.0);
    Buffer dry(static_cast<size_t>(n));
    Saw saws[] = {Saw(0.0), Saw(0.31), Saw(0.67), Saw(0.5)};
    const double detune[] = {1.0, 1.0061, 0.9942, 0.5012};
    const double level[] = {0.5, 0.4, 0.4, 0.12};
    Biquad lowPass, body;
    body.BandPass(900.0, 0.7);
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double f;
        if (t < 1.1)
            f = 250.0 + 400.0 * (1.0 - std::exp(-t / 0.33)) / (1.0 - std::exp(-1.1 / 0.33));
        else if (t < 1.9)
            f = 650.0 + 4.0 * std::sin(2.0 * kPi * 1.3 * (t - 1.1));
        else
            f = 255.0 + 395.0 * std::exp(-(t - 1.9) / 0.5);
        double v = 0.0;
        for (int k = 0; k < 4; ++k)
            v += level[k] * saws[k].Next(f * detune[k]);
        lowPass.LowPass(std::min(3.2 * f + 600.0, 3200.0), 1.4);
        v = lowPass.Process(v);
        v += 0.35 * body.Process(v);
        const double tremolo = 1.0 - 0.22 * (0.5 + 0.5 * std::sin(2.0 * kPi * 6.5 * t));
        const double swell = std::min(1.0, t / 0.25);
        dry[static_cast<size_t>(i)] = static_cast<float>(v * tremolo * swell);
    }
    // Echo from far buildings: a darker copy 0.23 s later, fed back.
    Buffer wet = dry;
    const int delay = Frames(0.23);
    OnePoleLowPass dark;
    dark.Set(2200.0);
    for (int i = delay; i < n; ++i)
        wet[static_cast<size_t>(i)] += static_cast<float>(0.42 * dark.Process(wet[static_cast<size_t>(i - delay)]));
    FadeEdges(wet, 0.01, 0.45);
    NormalisePeak(wet, kPeakDb);
    return wet;
}

Buffer Dive()
{
    // A falling whine over an engine roar that opens up as the dive steepens.
    const int n = Frames(2.2);
    Buffer b(static_cast<size_t>(n));
    Sine whine, second, third;
    Saw engine(0.2), engine2(0.7);
    Biquad roar, buzz, rumble;
    NoiseSource noise(0xD17E);
    rumble.LowPass(180.0, 0.8);
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate, s = t / 2.2;
        const double f = 1400.0 * std::pow(0.25, std::pow(s, 1.25)) * (1.0 + 0.004 * std::sin(2.0 * kPi * 5.0 * t));
        const double w = whine.Next(f) + 0.3 * second.Next(2.0 * f) + 0.12 * third.Next(3.0 * f);
        const double rise = std::pow(s, 1.4);
        roar.LowPass(260.0 + 1800.0 * rise, 0.9);
        const double white = noise.White();
        const double air = roar.Process(white) * (0.12 + 0.9 * rise);
        buzz.LowPass(500.0 + 600.0 * rise, 1.1);
        const double hz = 58.0 + 22.0 * rise;
        const double motor = buzz.Process(engine.Next(hz) + 0.7 * engine2.Next(hz * 1.503)) * (0.1 + 0.5 * rise);
        const double deep = rumble.Process(noise.Brown()) * (0.4 + 1.2 * rise);
        const double whineLevel = 0.32 * (0.55 + 0.45 * std::sin(kPi * std::min(1.0, s * 1.15)));
        b[static_cast<size_t>(i)] = static_cast<float>(whineLevel * w + 0.8 * air + motor + deep);
    }
    FadeEdges(b, 0.04, 0.3);
    NormalisePeak(b, kPeakDb);
    return b;
}

Buffer BombWhistle()
{
    // The whistle of a falling bomb: a sine gliding down with vibrato and a
    // breathy band of noise round it, swelling as it nears.
    const int n = Frames(1.6);
    Buffer b(static_cast<size_t>(n));
    Sine tone, overtone;
    Biquad breath;
    NoiseSource noise(0xB0B2);
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        const double vibrato = 1.0 + 0.012 * std::sin(2.0 * kPi * (5.5 + 1.5 * t / 1.6) * t);
        const double f = Glide(1800.0, 500.0, t, 1.6) * vibrato;
        breath.BandPass(f, 6.0);
        const double v = tone.Next(f) + 0.08 * overtone.Next(2.0 * f) + 0.9 * breath.Process(noise.White());
        const double swell = 0.12 + 0.88 * std::pow(t / 1.6, 1.6);
        b[static_cast<size_t>(i)] = static_cast<float>(v * swell);
    }
    FadeEdges(b, 0.03, 0.08);
    NormalisePeak(b, kPeakDb);
    return b;
}

}  // namespace sound
