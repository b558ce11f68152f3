#pragma once
#include <functional>

namespace Platform {
using VibrateHook = std::function<void()>;

// Replaces the vibration hook (an empty hook does nothing); returns the old one.
VibrateHook SetVibrateHook(VibrateHook hook);

// Makes the device vibrate once through the installed hook.
void Vibrate();
}  // namespace Platform
