#pragma once
#include <SDL_events.h>

#include "Platform/Accelerometer.h"
#include "Platform/Controllers.h"
#include "Platform/TiltSource.h"
#include "Platform/TouchInput.h"

namespace Platform {
class Application;
class Clock;

// The desktop around the application: its clock, the touch translation,
// the tilt stand-in with its accelerometer schedule, and the controller.
class Shell
{
public:
    explicit Shell(const Clock& clock);
    Shell(const Shell&) = delete;
    Shell& operator=(const Shell&) = delete;

    const Clock& GetClock() const { return m_clock; }
    TouchInput& Touches() { return m_touches; }
    TiltSource& Tilt() { return m_tilt; }
    Accelerometer& SharedAccelerometer() { return m_accelerometer; }
    Controllers& GameControllers() { return m_controllers; }

    // Focus lost: a held touch ends first, then the application slows down.
    void Resign(Application& app);
    void Activate(Application& app);
    // The readings due before the next frame.
    void DeliverReadings() { m_accelerometer.DeliverDue(); }
    // One SDL event of the game's own loop; the quit event is the loop's.
    void HandleEvent(const SDL_Event& event, Application& app);
    // Devices go before SDL does.
    void CloseDevices() { m_controllers.Close(); }

private:
    const Clock& m_clock;
    TouchInput m_touches;
    Controllers m_controllers;
    TiltSource m_tilt;
    Accelerometer m_accelerometer;
};
}  // namespace Platform
