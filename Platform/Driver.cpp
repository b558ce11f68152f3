/*
 * Plays a parsed script command by command against the running application, in place of a
 * real-time loop. Time comes from the manual clock alone, so a run advances only through Tick,
 * which the frames, seconds and tap commands call. The other commands act at once on the shell,
 * the application or the engine, between frames. Run returns false as soon as the run is over, and
 * by then the application has been terminated or shut down and m_status set. If no command ends
 * the run, RunDriverScript shuts the application down itself.
 */
#include "Platform/Driver.h"

#include <GLES/gl.h>
#include <SDL_events.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "GameEngine/GameEngine.h"
#include "IPhoneGraphicsEngine/GLView.h"
#include "Platform/Application.h"
#include "Platform/Clock.h"
#include "Platform/HangUp.h"
#include "Platform/PngFile.h"
#include "Platform/Shell.h"
#include "Platform/TimeDemo.h"
#include "Utility/Random.h"

namespace Platform {
namespace {
using Kind = DriverCommand::Kind;

// Holds references to everything but the time demo, so it must not outlive the arguments of
// RunDriverScript.
class ScriptRunner
{
public:
    ScriptRunner(const std::string& name, ManualClock& clock, Shell& shell, Application& app,
                 const StateReport& report, TimeDemo* timeDemo)
        : m_name(name), m_clock(clock), m_shell(shell), m_app(app), m_report(report), m_timeDemo(timeDemo)
    {
    }

    // False when the run is over; m_status holds the exit status then.
    bool Run(const DriverCommand& command)
    {
        switch (command.kind) {
        case Kind::Frames:
            for (uint32_t i = 0; i < command.count; ++i)
                if (!Tick())
                    return false;
            return true;
        case Kind::Seconds: {
            double passed = 0.0;
            // Ticks until the asked time is covered, rounding up to whole frames: 0.05 seconds at
            // an interval of 1/30 takes two. The tolerance keeps rounding in the sum from adding a
            // frame, so 1 second at 1/60 is 60 ticks. The interval is read anew each time round
            // because a frame may change it.
            while (passed < command.seconds - kTolerance) {
                passed += View().animationInterval();
                if (!Tick())
                    return false;
            }
            return true;
        }
        case Kind::Touch: {
            const CPoint2D point(static_cast<float>(command.x), static_cast<float>(command.y));
            if (command.phase == 0)
                m_shell.Touches().Begin(point, 1);
            else if (command.phase == 1)
                m_shell.Touches().Move(point);
            else
                m_shell.Touches().End(point, 1);
            return !QuitRequested();
        }
        case Kind::Tap: {
            const CPoint2D point(static_cast<float>(command.x), static_cast<float>(command.y));
            m_shell.Touches().Begin(point, 1);
            // One frame is drawn between begin and end, so the touch is down for a whole frame.
            // The release is followed by no frame until a later command ticks.
            if (!Tick())
                return false;
            m_shell.Touches().End(point, 1);
            return !QuitRequested();
        }
        case Kind::Tilt: m_shell.Tilt().SetOverride({command.x, command.y, command.z}); return !QuitRequested();
        case Kind::Resign: m_shell.Resign(m_app); return !QuitRequested();
        case Kind::Activate: m_shell.Activate(m_app); return !QuitRequested();
        case Kind::Seed: Random::Seed(command.count); return !QuitRequested();
        // The order matters: a failed screenshot has already shut the application down, and the
        // short circuit keeps QuitRequested from terminating it as well. Push relies on the same.
        case Kind::Screenshot: return Screenshot(command) && !QuitRequested();
        case Kind::State: PrintState(); return !QuitRequested();
        case Kind::Push: return Push(command) && !QuitRequested();
        case Kind::Quit: m_status = m_app.Terminate(); return false;
        }
        return true;
    }

    int Status() const { return m_status; }

private:
    static constexpr double kTolerance = 1e-9;

    GLView& View() { return *m_app.glView(); }

    bool Tick()
    {
        // The clock moves first, so that whatever reads it during delivery or drawing sees this
        // frame's time.
        m_clock.Advance(View().animationInterval());
        m_shell.DeliverReadings();
        if (!m_timeDemo) {
            View().drawView();
            return !QuitRequested();
        }
        const double start = TimeDemo::Now();
        View().drawView();
        // Waits until GL has finished the frame, so the measured time includes the rendering and
        // not just the issuing of commands.
        glFinish();
        const double end = TimeDemo::Now();
        std::shared_ptr<CGameState> state = g_pGameEngine ? g_pGameEngine->CurrentState() : nullptr;
        m_timeDemo->AddFrame(start, end, state && state->m_name == "Playing");
        return !QuitRequested();
    }

    // Everything SDL queued is dropped, except that its quit (or a
    // hang-up) terminates.
    bool QuitRequested()
    {
        bool quit = HangUpReceived();
        SDL_Event event;
        // Drains the whole queue even after a quit is found; the |= keeps an earlier quit or
        // hang-up from being lost to later events.
        while (SDL_PollEvent(&event))
            quit |= event.type == SDL_QUIT;
        if (quit)
            m_status = m_app.Terminate();
        return quit;
    }

    bool Screenshot(const DriverCommand& command)
    {
        std::vector<uint8_t> rgba;
        if (View().readFrame(rgba) &&
            WritePngRgba(command.file, View().width, View().height, rgba))
            return true;
        // Flushing first keeps earlier state reports ahead of the error when both streams go to
        // the same place.
        std::fflush(stdout);
        std::fprintf(stderr, "%s:%d: could not write the screenshot %s\n", m_name.c_str(), command.line,
                     command.file.c_str());
        m_app.ShutDown();
        m_status = 1;
        return false;
    }

    void PrintState()
    {
        const std::string report = m_report(m_app);
        // Written by length and without a format, so percent signs come out as they are and no
        // newline is added.
        std::fwrite(report.data(), 1, report.size(), stdout);
        std::fflush(stdout);
    }

    // Queued like any request, so it applies at the next frame's update.
    bool Push(const DriverCommand& command)
    {
        if (g_pGameEngine && g_pGameEngine->PushGameState(command.name))
            return true;
        std::fflush(stdout);
        std::fprintf(stderr, "%s:%d: push: no screen is registered as \"%s\"\n", m_name.c_str(), command.line,
                     command.name.c_str());
        m_app.ShutDown();
        m_status = 1;
        return false;
    }

    const std::string& m_name;
    ManualClock& m_clock;
    Shell& m_shell;
    Application& m_app;
    const StateReport& m_report;
    TimeDemo* m_timeDemo;
    int m_status = 0;
};
}  // namespace

int RunDriverScript(const std::string& name, const DriverScript& script, ManualClock& clock, Shell& shell,
                    Application& app, const StateReport& report, TimeDemo* timeDemo)
{
    ScriptRunner runner(name, clock, shell, app, report, timeDemo);
    for (const DriverCommand& command : script.commands)
        if (!runner.Run(command))
            return runner.Status();
    return app.ShutDown();
}
}  // namespace Platform
