/*
 * Turns an override, a controller's sensor or the keys and stick into one reading in units of
 * gravity. SetKey only records which keys are held; the tilt itself moves in Read, so its speed
 * follows the rate of the calls. m_x and m_y carry the tilt from one call to the next.
 */
#include "Platform/TiltSource.h"

#include <SDL_sensor.h>

#include <algorithm>
#include <cmath>

namespace Platform {
namespace {
// Absorbs the rounding that repeated steps add up, so the last step still lands on the aim: 0 to
// 0.5 takes ten readings.
constexpr double kStepTolerance = 1e-9;

// One step of kKeyStep towards the aim; an aim within reach is met exactly.
double Approach(double value, double aim)
{
    const double gap = aim - value;
    if (std::fabs(gap) <= TiltSource::kKeyStep + kStepTolerance)
        return aim;
    return value + (gap > 0.0 ? TiltSource::kKeyStep : -TiltSource::kKeyStep);
}

double Stick(double value)
{
    // A NaN let through would stay in m_x or m_y for good. A stick at 0.1 gives 0, at 0.15 gives
    // 0.075 and at 1 gives 0.5.
    if (!std::isfinite(value) || std::fabs(value) < TiltSource::kDeadZone)
        return 0.0;
    return std::clamp(value, -1.0, 1.0) * TiltSource::kStickGain;
}
}  // namespace

bool TiltSource::SetKey(SDL_Scancode key, bool down)
{
    // With a bit per key, releasing D while the right arrow is held leaves m_keys[0] at 1 and the
    // tilt in place.
    int direction = -1;
    unsigned bit = 1;
    switch (key) {
    case SDL_SCANCODE_RIGHT: direction = 0; break;
    case SDL_SCANCODE_D: direction = 0, bit = 2; break;
    case SDL_SCANCODE_LEFT: direction = 1; break;
    case SDL_SCANCODE_A: direction = 1, bit = 2; break;
    case SDL_SCANCODE_UP: direction = 2; break;
    case SDL_SCANCODE_W: direction = 2, bit = 2; break;
    case SDL_SCANCODE_DOWN: direction = 3; break;
    case SDL_SCANCODE_S: direction = 3, bit = 2; break;
    default: return false;
    }
    if (down)
        m_keys[direction] |= bit;
    else
        m_keys[direction] &= ~bit;
    return true;
}

Acceleration TiltSource::Read()
{
    if (m_override)
        return *m_override;
    std::optional<ControllerSample> controller;
    if (m_controller)
        controller = m_controller();
    if (controller && controller->hasAccel) {
        // Flat on the table the controller reads (0, 0, -1), as the device does.
        return {-controller->accelX / SDL_STANDARD_GRAVITY, controller->accelZ / SDL_STANDARD_GRAVITY,
                -controller->accelY / SDL_STANDARD_GRAVITY};
    }
    return FromKeys(controller);
}

Acceleration TiltSource::FromKeys(const std::optional<ControllerSample>& controller)
{
    // Opposite keys cancel out to an aim of 0.
    double aimX = (m_keys[0] ? kKeyAim : 0.0) - (m_keys[1] ? kKeyAim : 0.0);
    double aimY = (m_keys[2] ? kKeyAim : 0.0) - (m_keys[3] ? kKeyAim : 0.0);
    if (controller) {
        aimX += Stick(controller->stickX);
        // The stick's y grows downwards; tilting forward is up.
        aimY -= Stick(controller->stickY);
    }
    m_x = Approach(m_x, aimX);
    m_y = Approach(m_y, aimY);
    // Completes a vector of length 1: x = 0.5, y = 0 gives z = -0.866. Keys and stick together can
    // bring x and y to 1 each, where the max keeps the root's argument from going negative.
    return {m_x, m_y, -std::sqrt(std::max(0.0, 1.0 - m_x * m_x - m_y * m_y))};
}
}  // namespace Platform
