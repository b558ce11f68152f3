#include <SDL_hints.h>

#include <cstdio>
#include <optional>
#include <string>

#include "Game/Classes/SkyfendMain.h"
#include "Platform/Clock.h"
#include "Platform/Driver.h"
#include "Platform/DriverScript.h"
#include "Platform/SdlStart.h"
#include "Platform/TimeDemo.h"

// flakwatch-driver [--timedemo TABLE.md] SCRIPT: the game, headless and on
// a manual clock, run by a script of commands ("-" reads it from standard
// input); with --timedemo every frame is timed and the table written at the end.
int main(int argc, char** argv)
{
    const double launchStart = Platform::TimeDemo::Now();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    std::string tablePath;
    int arg = 1;
    if (argc == 4 && std::string(argv[1]) == "--timedemo") {
        tablePath = argv[2];
        arg = 3;
    }
    if (argc != arg + 1 || (tablePath.empty() && arg != 1)) {
        std::fprintf(stderr, "usage: %s [--timedemo TABLE.md] SCRIPT\n", argc > 0 ? argv[0] : "flakwatch-driver");
        return 2;
    }
    const std::string name = argv[arg];
    std::string text;
    std::string readError;
    if (!Platform::ReadDriverScript(name, text, readError)) {
        std::fprintf(stderr, "%s: %s\n", name.c_str(), readError.c_str());
        return 2;
    }
    Platform::DriverScript script;
    Platform::ScriptError error;
    if (!Platform::ParseDriverScript(text, script, error)) {
        std::fprintf(stderr, "%s:%d: %s\n", name.c_str(), error.line, error.message.c_str());
        return 2;
    }

    // Offscreen unless SDL_VIDEODRIVER says otherwise.
    SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_DEFAULT);
    if (!Platform::StartSDL())
        return 1;
    Platform::ManualClock clock;
    std::optional<Platform::TimeDemo> timeDemo;
    if (!tablePath.empty())
        timeDemo.emplace(launchStart);
    const int status = SkyfendMain(clock, [&](Platform::Shell& shell, Platform::Application& app) {
        return Platform::RunDriverScript(name, script, clock, shell, app, timeDemo ? &*timeDemo : nullptr);
    });
    if (timeDemo && !timeDemo->Write(tablePath))
        return status == 0 ? 1 : status;
    return status;
}
