#pragma once
#include <string>

#include "GraphicsEngine/MathTypes.h"

// What the player sees, hears and earns when an enemy aircraft or boss is hit.

// Adds value x points per kill + streak x streak bonus (the streak before
// this shot) to the engine's score.
void PayStage(int value);

// A 2 s explosion at, (0, 72, 72), 4 x 4 cells at 8 fps, and its sound.
void Explode(const CVector& at, const std::string& texture);

// A 1 s smoke puff at, (0, size, size), 4 x 4 cells at 16 fps.
void SmokePuff(const CVector& at, float size, const std::string& texture);

// Plays once, when a sound manager runs.
void PlaySound(const std::string& file);
