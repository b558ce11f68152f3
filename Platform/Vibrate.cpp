#include "Platform/Vibrate.h"

#include <utility>

namespace Platform {
namespace {
// Nothing vibrates until the shell installs a hook for its controller.
VibrateHook& Hook()
{
    static VibrateHook hook;
    return hook;
}
}  // namespace

VibrateHook SetVibrateHook(VibrateHook hook) { return std::exchange(Hook(), std::move(hook)); }

void Vibrate()
{
    if (Hook())
        Hook()();
}
}  // namespace Platform
