#pragma once

// The game's random numbers: the C library's rand() unless a test scripts it.
// The driver's "seed N" reseeds the C library; the call order is behaviour.
namespace Random {
using Source = int (*)();
int Next();
// Replaces the source; nullptr restores rand(). Returns the previous one.
Source SetSource(Source source);
}  // namespace Random
