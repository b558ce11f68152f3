// Short mechanical sounds: the two button sounds and the typewriter.
#include "Sounds.h"

namespace sound {

// Sums three layers per sample, each with its own Strike envelope: the tone, a quieter partial and
// filtered noise. The partial sits at 2.02 times the tone, just off the octave, and dies sooner.
Buffer ButtonPress()
{
    // A low "thunk": 180 Hz settling from a little above, with a soft click.
    const int n = Frames(0.045);
    Buffer b(static_cast<size_t>(n));
    Sine tone, partial;
    Biquad click;
    click.LowPass(2500.0, 0.7);
    NoiseSource noise(0xB7);
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        // Starts at 205 Hz and falls towards 180; after 6 ms it is at about 189 Hz.
        const double f = 180.0 + 25.0 * std::exp(-t / 0.006);
        double v = tone.Next(f) * Strike(t, 0.001, 0.011);
        v += 0.3 * partial.Next(2.02 * f) * Strike(t, 0.001, 0.006);
        v += 0.35 * click.Process(noise.White()) * Strike(t, 0.0003, 0.0015);
        b[static_cast<size_t>(i)] = static_cast<float>(v);
    }
    // The tone's envelope is still near 2 per cent when the buffer ends, so the fade is what
    // prevents a click. Normalising comes last because a fade can lower the peak.
    FadeEdges(b, 0.0005, 0.008);
    NormalisePeak(b, kPeakDb);
    return b;
}

// Built like ButtonPress but with a steady pitch, a high-pass for the click and decays of 5 ms or
// less, which make it sound lighter.
Buffer ButtonRelease()
{
    // A higher "tick" at 1.2 kHz.
    const int n = Frames(0.035);
    Buffer b(static_cast<size_t>(n));
    Sine tone, partial;
    Biquad click;
    click.HighPass(3000.0, 0.7);
    NoiseSource noise(0x71C);
    for (int i = 0; i < n; ++i) {
        const double t = static_cast<double>(i) / kRate;
        double v = tone.Next(1200.0) * Strike(t, 0.0005, 0.005);
        v += 0.3 * partial.Next(2890.0) * Strike(t, 0.0003, 0.003);
        v += 0.4 * click.Process(noise.White()) * Strike(t, 0.0002, 0.0008);
        b[static_cast<size_t>(i)] = static_cast<float>(v);
    }
    FadeEdges(b, 0.0003, 0.006);
    NormalisePeak(b, kPeakDb);
    return b;
}

Buffer Typewriter()
{
    // Type bars striking the platen at the typed message's pace: one clack
    // every 50 to 77 ms, each a little different.
    const int n = Frames(3.0);
    // The last clack starts before 2.94 s and lasts 0.06 s; the extra 0.1 s keeps its writes in
    // bounds whatever the rounding, and is cut off again below.
    Buffer b(static_cast<size_t>(n) + static_cast<size_t>(Frames(0.1)));
    const double gaps[] = {0.05, 0.05 + 1.0 / 148.0, 0.05 + 2.0 / 148.0, 0.05 + 3.0 / 148.0, 0.05 + 4.0 / 148.0};
    double at = 0.004;
    for (uint32_t k = 0; at < 2.94; ++k) {
        // Pitch, level and gap hash the same k with different seeds, so they vary independently
        // yet repeat exactly on each run. Pitch spans 0.92 to 1.08 and level 0.8 to 1.
        const double pitch = 1.0 + 0.08 * Noise(k, 0x7E1);
        const double level = 0.8 + 0.2 * Unit(k, 0x7E2);
        // Noise, filters and oscillators are made anew for each clack, so no ringing state carries
        // over from the one before.
        NoiseSource noise(0x7000 + k);
        Biquad strike, platen;
        strike.BandPass(3400.0 * pitch, 1.4);
        platen.LowPass(900.0, 0.7);
        Sine a, c, d;
        const int start = Frames(at);
        for (int i = 0; i < Frames(0.06); ++i) {
            const double t = static_cast<double>(i) / kRate;
            const double w = noise.White();
            double v = 2.0 * strike.Process(w) * Strike(t, 0.0002, 0.0035);
            v += 0.22 * a.Next(430.0 * pitch) * Strike(t, 0.0008, 0.01);
            v += 0.25 * c.Next(1150.0 * pitch) * Strike(t, 0.0005, 0.007);
            v += 0.18 * d.Next(2620.0 * pitch) * Strike(t, 0.0003, 0.004);
            v += 0.4 * platen.Process(w) * Strike(t, 0.001, 0.018);
            // Added, not assigned: a clack lasts 60 ms but the next may start after 50 ms.
            b[static_cast<size_t>(start + i)] += static_cast<float>(v * level);
        }
        at += gaps[Hash(k, 0x7E3) % 5];
    }
    b.resize(static_cast<size_t>(n));
    FadeEdges(b, 0.0, 0.02);
    NormalisePeak(b, kPeakDb);
    return b;
}

}  // namespace sound
