/*
 * Keeps at most one game controller open and ties it to the vibration hook. Events given to
 * HandleEvent open and close it, Sample reads its accelerometer and left stick on demand, and
 * Rumble shakes it. They all go by m_controller, which is null until an added event succeeds in
 * opening a device and again after Close.
 */
#include "Platform/Controllers.h"

#include <SDL.h>

#include <cstdio>

#include "Platform/Vibrate.h"

namespace Platform {
namespace {
constexpr Uint16 kRumbleStrength = 0xFFFF;
constexpr Uint32 kRumbleMilliseconds = 400;
}  // namespace

Controllers::Controllers()
{
    SetVibrateHook([this] { Rumble(); });
}

Controllers::~Controllers()
{
    // The hook's lambda holds this, so it has to be replaced before the object is gone.
    SetVibrateHook({});
    Close();
}

bool Controllers::Start()
{
    if (m_started)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
        std::fflush(stdout);
        std::fprintf(stderr, "Could not start the game controllers: %s\n", SDL_GetError());
        return false;
    }
    m_started = true;
    return true;
}

bool Controllers::HandleEvent(const SDL_Event& event)
{
    if (event.type == SDL_CONTROLLERDEVICEADDED) {
        // A further controller is left unopened while one is in use, yet the event still counts as
        // handled.
        if (m_controller)
            return true;
        SDL_GameController* controller = SDL_GameControllerOpen(event.cdevice.which);
        if (!controller)
            return true;
        m_controller.reset(controller);
        // Removed events carry the instance id, while added events carry a device index, so the id
        // is kept here for the later comparison.
        m_instance = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(controller));
        m_hasAccel = SDL_GameControllerHasSensor(controller, SDL_SENSOR_ACCEL) &&
                     SDL_GameControllerSetSensorEnabled(controller, SDL_SENSOR_ACCEL, SDL_TRUE) == 0;
        return true;
    }
    if (event.type == SDL_CONTROLLERDEVICEREMOVED) {
        if (m_controller && event.cdevice.which == m_instance)
            Close();
        return true;
    }
    return false;
}

std::optional<ControllerSample> Controllers::Sample() const
{
    if (!m_controller)
        return std::nullopt;
    ControllerSample sample;
    float accel[3] = {0.0f, 0.0f, 0.0f};
    if (m_hasAccel && SDL_GameControllerGetSensorData(m_controller.get(), SDL_SENSOR_ACCEL, accel, 3) == 0) {
        sample.hasAccel = true;
        sample.accelX = accel[0];
        sample.accelY = accel[1];
        sample.accelZ = accel[2];
    }
    // SDL axes run from -32768 to 32767, so full right gives exactly 1.0 and full left a hair
    // beyond -1.0.
    sample.stickX = SDL_GameControllerGetAxis(m_controller.get(), SDL_CONTROLLER_AXIS_LEFTX) / 32767.0;
    sample.stickY = SDL_GameControllerGetAxis(m_controller.get(), SDL_CONTROLLER_AXIS_LEFTY) / 32767.0;
    return sample;
}

void Controllers::Rumble()
{
    if (m_controller)
        SDL_GameControllerRumble(m_controller.get(), kRumbleStrength, kRumbleStrength, kRumbleMilliseconds);
}

void Controllers::Close()
{
    m_controller.reset();
    m_instance = -1;
    m_hasAccel = false;
}
}  // namespace Platform
