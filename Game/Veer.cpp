/*
 * Advances a banked turn by one frame. AdvanceVeer writes through the references in VeerState, so
 * the caller's own timer, flag and remaining bank carry the turn from frame to frame.
 */
#include "Game/Veer.h"

#include <cmath>

namespace {
constexpr float kBankAngle = 45.0f;
constexpr float kBankRate = 100.0f;
constexpr float kTurnRate = 15.0f;
}  // namespace

VeerStep AdvanceVeer(const VeerState& state, float dt)
{
    VeerStep step;
    // A timer that starts at zero or below never begins the turn.
    if (!state.veering && state.timer > 0.0f) {
        state.timer -= dt;
        if (state.timer <= 0.0f) {
            state.veering = true;
            state.timer = 0.0f;
            state.bankLeft = state.side ? kBankAngle : -kBankAngle;
        }
    }
    if (!state.veering)
        return step;
    if (state.bankLeft != 0.0f) {
        float roll = std::copysign(kBankRate * dt, state.bankLeft);
        // Cuts the last step so the rolls add up to exactly the bank: with dt 0.1, four steps of
        // 10 degrees, then one of 5.
        if (std::fabs(roll) > std::fabs(state.bankLeft))
            roll = state.bankLeft;
        state.bankLeft -= roll;
        step.bank = roll;
    }
    step.turning = true;
    return step;
}

CVector TurnHeading(const CVector& vel, bool side, float dt)
{
    CMatrix turn;
    turn.Identity();
    turn.SetRotateY(side ? kTurnRate * dt : -kTurnRate * dt);
    return turn * vel;
}
