#pragma once
#include <functional>
#include <string>

namespace Platform {
class Application;
class Clock;
class Shell;
}  // namespace Platform

// What drives the launched application until it ends; returns the exit status.
using SkyfendInput = std::function<int(Platform::Shell&, Platform::Application&)>;

// The application on the given clock: launch, one layout pass, then the
// input runs it. SDL must be started. A failed launch shuts down and gives 1.
// A non-empty dataFolder replaces the resource folder beside the program.
int SkyfendMain(Platform::Clock& clock, const SkyfendInput& input, const std::string& dataFolder = "");
