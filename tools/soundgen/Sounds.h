#pragma once
// The game's ten sounds, synthesised; each returns samples in [-1, 1].
#include "Dsp.h"

namespace sound {

Buffer AirRaidSiren();    // flakwatch.wav
Buffer GunLoop();         // aaguncut.wav, loops
Buffer ButtonPress();     // buttonpress.wav
Buffer ButtonRelease();   // buttonrelease.wav
Buffer Dive();            // dive.wav
Buffer SmallExplosion();  // Explosion_Small_02.wav
Buffer HeavyBoom();       // Explosion_Short_02.wav
Buffer BombWhistle();     // bomb2.wav
Buffer Typewriter();      // TypewriterLong.wav
Buffer MarchLoop();       // WarSounds22Mono.wav, loops

// Peak level every sound is brought to, below the -1 dBFS limit.
constexpr double kPeakDb = -1.5;

}  // namespace sound
