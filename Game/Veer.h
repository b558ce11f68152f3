#pragma once
#include "GraphicsEngine/MathTypes.h"

// The slow banked turn of fighters, wingmen and the jet boss: once the timer
// has run out, bank 45 degrees towards the turn side at 100 degrees per
// second and turn the heading by 15 degrees per second for good.
struct VeerState
{
    float& timer;
    bool& veering;
    float& bankLeft;
    bool side;  // true turns towards positive angles
};

struct VeerStep
{
    float bank = 0.0f;     // degrees to roll about the model's z axis this frame
    bool turning = false;  // the heading turns this frame
};

// Counts the timer down and rolls the bank; says what to apply.
VeerStep AdvanceVeer(const VeerState& state, float dt);

// vel turned about the vertical by 15 x dt degrees towards the side.
CVector TurnHeading(const CVector& vel, bool side, float dt);
