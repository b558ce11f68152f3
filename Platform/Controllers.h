#pragma once
#include <SDL_events.h>
#include <SDL_gamecontroller.h>

#include <memory>
#include <optional>

#include "Platform/TiltSource.h"

namespace Platform {
// The first game controller plugged in: it tilts the view and rumbles when
// the game vibrates. While it lives, the vibration hook is its rumble.
class Controllers
{
public:
    Controllers();
    ~Controllers();
    Controllers(const Controllers&) = delete;
    Controllers& operator=(const Controllers&) = delete;

    // Starts SDL's controller part, which announces every controller already
    // plugged in with an added event, as it does later plug-ins. False, with
    // a message naming SDL's error, when it cannot: the game goes on without
    // controllers. Later calls do nothing.
    bool Start();
    bool IsStarted() const { return m_started; }

    // Device added and removed events; true when the event was one.
    bool HandleEvent(const SDL_Event& event);
    // Empty without a controller.
    std::optional<ControllerSample> Sample() const;
    // A short full-strength rumble; nothing without a controller.
    void Rumble();
    // Closes the controller (before SDL shuts down).
    void Close();

    bool HasController() const { return static_cast<bool>(m_controller); }

private:
    struct Closer
    {
        void operator()(SDL_GameController* controller) const { SDL_GameControllerClose(controller); }
    };

    std::unique_ptr<SDL_GameController, Closer> m_controller;
    SDL_JoystickID m_instance = -1;
    bool m_hasAccel = false;
    bool m_started = false;
};
}  // namespace Platform
