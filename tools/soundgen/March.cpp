// The mission music: a 16-bar march in D minor at 120 bpm, exactly 32 s,
// made to loop: low brass ostinato, horn chords, a trumpet tune in the
// second half, snare drum with rolls, timpani and distant flak.
#include <algorithm>

#include "Instruments.h"
#include "Sounds.h"

namespace sound {

namespace {
constexpr double kBar = 2.0, kEighth = 0.25, kSixteenth = 0.125;
constexpr size_t kLength = 1411200;

struct Chord
{
    int root;       // low brass root
    bool major;
    int timpani;    // drum note for the downbeat
    int voicing[3]; // horn chord
};

// Dm Dm Bb C | Dm Dm Gm A | Dm Dm Bb C | Gm A Dm A
const Chord kChords[16] = {
    {38, false, 38, {53, 57, 62}}, {38, false, 38, {53, 57, 62}}, {34, true, 38, {53, 58, 62}},
    {36, true, 36, {52, 55, 60}},  {38, false, 38, {53, 57, 62}}, {38, false, 38, {53, 57, 62}},
    {31, false, 38, {55, 58, 62}}, {33, true, 33, {52, 57, 61}},  {38, false, 38, {53, 57, 62}},
    {38, false, 38, {53, 57, 62}}, {34, true, 38, {53, 58, 62}},  {36, true, 36, {52, 55, 60}},
    {31, false, 38, {55, 58, 62}}, {33, true, 33, {52, 57, 61}},  {38, false, 38, {53, 57, 62}},
    {33, true, 33, {52, 57, 61}},
};

struct Note
{
    int bar, note;
    double start, length;  // in eighths from the bar
};

// The trumpet tune of bars 8 to 15.
const Note kTune[] = {
    {8, 69, 0, 3},  {8, 69, 3, 1},  {8, 74, 4, 3},  {8, 74, 7, 1},  {9, 77, 0, 2},  {9, 76, 2, 1},
    {9, 74, 3, 1},  {9, 76, 4, 2},  {9, 69, 6, 2},  {10, 77, 0, 3}, {10, 77, 3, 1}, {10, 74, 4, 2},
    {10, 70, 6, 2}, {11, 76, 0, 3}, {11, 74, 3, 1}, {11, 72, 4, 2}, {11, 67, 6, 2}, {12, 70, 0, 2},
    {12, 74, 2, 2}, {12, 79, 4, 3}, {12, 77, 7, 1}, {13, 76, 0, 3}, {13, 73, 3, 1}, {13, 69, 4, 4},
    {14, 74, 0, 2}, {14, 77, 2, 2}, {14, 81, 4, 3}, {14, 77, 7, 1}, {15, 76, 0, 2}, {15, 73, 2, 2},
    {15, 69, 4, 2}, {15, 64, 6, 2},
};

// Snare bars in sixteenths: X accent, x stroke, r a pressed roll, . rest.
const char* const kSnare[16] = {
    "X..xX..xX.xxX...", "X..xX..xrrrrX...", "X..xX..xX.xxX...", "X..xX..xrrrrX...",
    "X..xX..xX.xxX...", "X..xX..xrrrrX...", "X..xX..xX.xxX...", "X.x.X.x.rrrrrrrX",
    "X..xX..xX.xxX...", "X..xX..xrrrrX...", "X..xX..xX.xxX...", "X..xX..xrrrrX...",
    "X..xX..xX.xxX...", "X..xX..xrrrrX...", "X..xX..xX.xxX...", "X.x.X.x.rrrrrrrX",
};

void Ostinato(Buffer& b)
{
    const BrassTone low{0.9, 0.018, 0.0};
    uint32_t seed = 1;
    for (int bar = 0; bar < 16; ++bar) {
        const Chord& c = kChords[bar];
        const int third = c.major ? 4 : 3;
        // dum da-da dum da-da: root, root, root, fifth, root, third.
        struct Step
        {
            int offset;
            double length, accent;
        };
        std::vector<Step> steps = {{0, 2, 1.0}, {0, 1, 0.7}, {0, 1, 0.7}, {7, 2, 0.9}, {0, 1, 0.7}, {third, 1, 0.8}};
        if (bar == 15)  // the dominant walks back up to the top of the loop
            steps = {{0, 2, 1.0}, {0, 1, 0.7}, {0, 1, 0.7}, {4, 1, 0.8}, {7, 1, 0.85}, {10, 1, 0.9}, {7, 1, 0.8}};
        double at = 0.0;
        for (const Step& s : steps) {
            const double start = bar * kBar + at * kEighth, length = s.length * kEighth * 0.82;
            const int note = c.root + s.offset;
            AddBrass(b, start, length, MidiHz(note), 0.22 * s.accent, low, seed++);
            AddBrass(b, start, length, MidiHz(note + 12), 0.2 * s.accent, low, seed++);
            at += s.length;
        }
    }
}

void Horns(Buffer& b)
{
    const BrassTone soft{0.35, 0.09, 0.003};
    uint32_t seed = 1000;
    for (int bar = 4; bar < 16; ++bar)
        for (int note : kChords[bar].voicing)
            AddBrass(b, bar * kBar + 0.01, kBar * 0.93, MidiHz(note), 0.09, soft, seed++);
}

void Trumpet(Buffer& b)
{
    const BrassTone bright{1.4, 0.025, 0.004};
    uint32_t seed = 2000;
    for (const Note& n : kTune)
        AddBrass(b, n.bar * kBar + n.start * kEighth, n.length * kEighth * 0.88, MidiHz(n.note), 0.25, bright,
                 seed++);
}

void Snare(Buffer& b)
{
    uint32_t seed = 3000;
    for (int bar = 0; bar < 16; ++bar) {
        int rolled = 0;
        for (int step = 0; step < 16; ++step) {
            const char mark = kSnare[bar][step];
            const double at = bar * kBar + step * kSixteenth;
            const double humanise = 0.002 * Noise(seed, 0x5A);
            if (mark == 'X' || mark == 'x') {
                AddSnare(b, at + humanise, mark == 'X' ? 0.32 : 0.17, seed);
                ++seed;
                rolled = 0;
            } else if (mark == 'r') {
                // Four bounces per sixteenth, swelling through the roll.
                for (int k = 0; k < 4; ++k) {
                    const double swell = 0.08 + 0.009 * (rolled * 4 + k);
                    const double jitter = 0.001 * Noise(seed, 0x5B);
                    AddSnare(b, at + k * kSixteenth / 4.0 + jitter, std::min(swell, 0.18), seed);
                    ++seed;
                }
                ++rolled;
            }
        }
    }
}

void Timpani(Buffer& b)
{
    uint32_t seed = 4000;
    for (int bar = 0; bar < 16; ++bar) {
        const Chord& c = kChords[bar];
        AddTimpani(b, bar * kBar, MidiHz(c.timpani), 0.14, seed++);
        if (bar % 4 != 3)
            AddTimpani(b, bar * kBar + 4 * kEighth, MidiHz(c.timpani == 38 ? 33 : c.timpani), 0.08, seed++);
    }
    // A roll on the dominant into the top of the loop.
    for (int k = 0; k < 16; ++k)
        AddTimpani(b, 15 * kBar + kBar / 2.0 + k * kSixteenth / 2.0, MidiHz(33), 0.03 + 0.004 * k, seed++);
}

void Flak(Buffer& b)
{
    uint32_t seed = 5000;
    for (double at = 1.3; at < 30.5; at += 2.6 + 1.8 * Unit(seed, 0xF1A)) {
        AddFlak(b, at, 0.32 + 0.2 * Unit(seed, 0xF1B), seed);
        seed += 7;
    }
}

// Brings the RMS to the target while a soft knee keeps the peaks under
// the ceiling.
void Master(Buffer& b, double rmsDb, double ceilingDb)
{
    const double ceiling = DbToGain(ceilingDb), knee = 0.6 * ceiling;
    for (int round = 0; round < 4; ++round) {
        Scale(b, DbToGain(rmsDb) / Rms(b));
        for (float& v : b) {
            const double a = std::fabs(v);
            if (a > knee) {
                const double over = (a - knee) / (ceiling - knee);
                const double limited = knee + (ceiling - knee) * std::tanh(over);
                v = static_cast<float>(v < 0 ? -limited : limited);
            }
        }
    }
}
}  // namespace

Buffer MarchLoop()
{
    Buffer b(kLength + static_cast<size_t>(Frames(3.5)));
    Ostinato(b);
    Horns(b);
    Trumpet(b);
    Snare(b);
    Timpani(b);
    Flak(b);
    Fold(b, kLength);
    // Nothing below the lowest note: a phone cannot play it and it would
    // only eat into the level.
    LoopHighPass(b, 45.0);
    Buffer wet = LoopReverb(b);
    for (size_t i = 0; i < kLength; ++i)
        b[i] += wet[i];
    Master(b, -20.0, kPeakDb);
    return b;
}

}  // namespace sound
