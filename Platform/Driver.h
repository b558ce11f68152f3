#pragma once
#include <functional>
#include <string>

#include "Platform/DriverScript.h"

namespace Platform {
class Application;
class ManualClock;
class Shell;
class TimeDemo;

// Runs a checked script against the launched application. A tick moves
// the clock by the current frame interval, delivers the readings due and
// draws one frame. SDL's input is ignored, but its quit event (or a
// hang-up) acts as "quit". A script that ends without "quit" shuts down
// without saving. "state" prints what the report gives. Returns the exit
// status: 0, or 1 when a command fails at run time. With a time demo every
// tick's frame is timed up to a glFinish.
using StateReport = std::function<std::string(Application&)>;
int RunDriverScript(const std::string& name, const DriverScript& script, ManualClock& clock, Shell& shell,
                    Application& app, const StateReport& report, TimeDemo* timeDemo = nullptr);
}  // namespace Platform
