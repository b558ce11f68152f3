/*
 * Starts SDL, then runs the game on the system clock with the platform's run loop; returns 1 if
 * SDL does not start.
 */
#include <cstdio>

#include "Game/Classes/SkyfendMain.h"
#include "Platform/Clock.h"
#include "Platform/RunLoop.h"
#include "Platform/SdlStart.h"

int main()
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (!Platform::StartSDL())
        return 1;
    Platform::SystemClock clock;
    return SkyfendMain(clock, [](Platform::Shell& shell, Platform::Application& app) {
        return Platform::RunLoop(shell, app);
    });
}
