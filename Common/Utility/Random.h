#pragma once

// The game's random numbers. Every draw goes through Next(), whose default
// source is a generator of our own (the same numbers as the C library's
// additive generator for a seed), so that no library can shift the game's
// sequence. The call order is behaviour: draw once per statement.
namespace Random {
using Source = int (*)();
// 0 .. 2147483647 from the current source.
int Next();
// Restarts the game's generator; seed 0 behaves as 1 (the default).
void Seed(unsigned seed);
// The game's generator itself, whatever the current source.
int Generate();
// Replaces the source; nullptr restores the generator. Returns the previous one.
Source SetSource(Source source);
}  // namespace Random
