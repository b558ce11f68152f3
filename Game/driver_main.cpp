#include <SDL_hints.h>

#include <cstdio>
#include <string>

#include "Game/Classes/SkyfendMain.h"
#include "Platform/Clock.h"
#include "Platform/Driver.h"
#include "Platform/DriverScript.h"
#include "Platform/SdlStart.h"

// flakwatch-driver SCRIPT: the game, headless and on a manual clock, run
// by a script of commands ("-" reads it from standard input).
int main(int argc, char** argv)
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s SCRIPT\n", argc > 0 ? argv[0] : "flakwatch-driver");
        return 2;
    }
    const std::string name = argv[1];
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
    return SkyfendMain(clock, [&](Platform::Shell& shell, Platform::Application& app) {
        return Platform::RunDriverScript(name, script, clock, shell, app);
    });
}
