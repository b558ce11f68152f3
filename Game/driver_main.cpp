/*
 * Turns the command line into a script run of the game. Options, data folder and script are all
 * checked before SDL starts, and a fault in them ends with status 2, whereas SDL failing to start
 * gives 1. After that the game and the script runner share one manual clock, and the status of the
 * run becomes the exit status.
 */
#include <SDL_hints.h>
#include <sys/stat.h>

#include <cstdio>
#include <optional>
#include <string>

#include "Game/Classes/SkyfendMain.h"
#include "Game/DriverReport.h"
#include "Platform/Application.h"
#include "Platform/Clock.h"
#include "Platform/Driver.h"
#include "Platform/DriverScript.h"
#include "Platform/SdlStart.h"
#include "Platform/TimeDemo.h"

namespace {
int Usage(const char* program)
{
    std::fprintf(stderr, "usage: %s [--data DIR] [--timedemo TABLE.md] SCRIPT\n", program);
    return 2;
}

bool IsFolder(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}
}  // namespace

// flakwatch-driver [--data DIR] [--timedemo TABLE.md] SCRIPT: the game,
// headless and on a manual clock, run by a script of commands ("-" reads it
// from standard input); DIR replaces the resource folder; with --timedemo
// every frame is timed and the table written at the end.
int main(int argc, char** argv)
{
    // Taken before anything else, so the time demo can count from the launch.
    const double launchStart = Platform::TimeDemo::Now();
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    const char* program = argc > 0 ? argv[0] : "flakwatch-driver";
    std::string dataFolder;
    std::string tablePath;
    int next = 1;
    // The last argument is never read as an option, because it has to be the script. With "--data
    // d s" argc is 4: the pair moves next from 1 to 3, the loop ends, and 4 == 3 + 1 accepts s.
    while (next + 1 < argc) {
        const std::string option = argv[next];
        std::string& value = option == "--data" ? dataFolder : tablePath;
        // An unknown or repeated option stops the loop with arguments left over, so the count
        // check below answers with the usage text. Nothing has been written through value by then.
        if ((option != "--data" && option != "--timedemo") || !value.empty())
            break;
        value = argv[next + 1];
        if (value.empty())
            return Usage(program);
        next += 2;
    }
    if (argc != next + 1)
        return Usage(program);
    if (!dataFolder.empty() && !IsFolder(dataFolder)) {
        std::fprintf(stderr, "--data: \"%s\" is not a folder\n", dataFolder.c_str());
        return 2;
    }
    const std::string name = argv[next];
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
    const Platform::StateReport report = [](Platform::Application& app) { return DriverStateReport(app.glView()); };
    const int status = SkyfendMain(
        clock,
        [&](Platform::Shell& shell, Platform::Application& app) {
            return Platform::RunDriverScript(name, script, clock, shell, app, report, timeDemo ? &*timeDemo : nullptr);
        },
        dataFolder);
    // A table that cannot be written turns success into 1, but a failure status from the run
    // itself is kept.
    if (timeDemo && !timeDemo->Write(tablePath))
        return status == 0 ? 1 : status;
    return status;
}
