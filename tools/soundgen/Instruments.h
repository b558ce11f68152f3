#pragma once
// The march's instruments. Each adds one note or stroke into a buffer at a
// time in seconds; the buffer must have room for the note's ring.
#include "Dsp.h"

namespace sound {

inline double MidiHz(int note) { return 440.0 * std::pow(2.0, (note - 69) / 12.0); }

struct BrassTone
{
    double brightness;  // how far the filter opens on the attack
    double attack;      // seconds
    double vibrato;     // depth as a fraction of the pitch
};

void AddBrass(Buffer& b, double at, double seconds, double hz, double level, const BrassTone& tone, uint32_t seed);
void AddSnare(Buffer& b, double at, double level, uint32_t seed);
void AddTimpani(Buffer& b, double at, double hz, double level, uint32_t seed);
// A far-off anti-aircraft burst with its echo.
void AddFlak(Buffer& b, double at, double level, uint32_t seed);

// A small hall round a loop: the input is taken as repeating, so the
// reverberation of the end rings into the start. Returns the wet signal.
Buffer LoopReverb(const Buffer& dry);

}  // namespace sound
