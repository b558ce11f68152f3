#pragma once
#include <SDL_scancode.h>

#include <functional>
#include <optional>

#include "Platform/Acceleration.h"

namespace Platform {
// What the first game controller offers for tilting.
struct ControllerSample
{
    bool hasAccel = false;
    // SDL's sensor axes, m/s^2: x right, y up, z towards the player.
    double accelX = 0.0, accelY = 0.0, accelZ = 0.0;
    // The left stick, -1..1 on SDL's axes (y down).
    double stickX = 0.0, stickY = 0.0;
};

// The desktop's stand-in for the device's accelerometer. Sources, the first
// that applies wins: a reading set by the driver; a controller's own
// accelerometer; the tilt keys (arrows and WASD) plus the left stick, which
// move the reading a little towards their aim at every reading.
class TiltSource
{
public:
    using ControllerRead = std::function<std::optional<ControllerSample>()>;

    // The raw reading from now on.
    void SetOverride(const Acceleration& reading) { m_override = reading; }
    void SetControllerRead(ControllerRead read) { m_controller = std::move(read); }
    // False when the key does not tilt.
    bool SetKey(SDL_Scancode key, bool down);

    // The next reading; a key tilt moves one step per call.
    Acceleration Read();

    static constexpr double kKeyAim = 0.5;
    static constexpr double kKeyStep = 0.05;
    static constexpr double kStickGain = 0.5;
    static constexpr double kDeadZone = 0.15;

private:
    enum Key : unsigned { kRight = 1, kLeft = 2, kUp = 4, kDown = 8 };

    Acceleration FromKeys(const std::optional<ControllerSample>& controller);

    std::optional<Acceleration> m_override;
    ControllerRead m_controller;
    unsigned m_keys[4] = {};  // per direction: a bit for each of its two keys
    double m_x = 0.0;
    double m_y = 0.0;
};
}  // namespace Platform
