#pragma once
#include "GraphicsEngine/MathTypes.h"

// The weapons enemy aircraft and bosses release over the gun.

// True when pos lies inside the square of that half size around the gun
// (edges included), at any height.
bool OverGun(const CVector& pos, float halfSize);

// One missile from 10 below from, leaving along heading at MISSILE_SPEED
// and steering to a target within 10 of the gun. Draws x, then z.
void FireMissile(const CVector& from, const CVector& heading, bool mirv, float scoreValue);

// One bomb from 10 below from, falling straight down.
void DropBomb(const CVector& from);
