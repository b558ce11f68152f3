#pragma once
#include <memory>
#include <string>

#include "IPhoneGraphicsEngine/MainView.h"
#include "Platform/Acceleration.h"
#include "Platform/Application.h"
#include "Platform/Shutdown.h"

namespace Platform {
class Shell;
}

// The application delegate: the launch sequence, the activity changes, the
// save at termination with the orderly shutdown after it, and the
// accelerometer's low-pass filter into the engine.
class SkyfendAppDelegate : public Platform::Application
{
public:
    // A non-empty dataFolder replaces the resource folder beside the program.
    explicit SkyfendAppDelegate(Platform::Shell& shell, const std::string& dataFolder = "");
    ~SkyfendAppDelegate() override;
    SkyfendAppDelegate(const SkyfendAppDelegate&) = delete;
    SkyfendAppDelegate& operator=(const SkyfendAppDelegate&) = delete;

    // The launch, in order; false (after a message) when the window, its
    // context or framebuffer, or the GL renderer is missing.
    bool applicationDidFinishLaunching();
    // Five frames a second while inactive, sixty again when active.
    void applicationWillResignActive() override;
    void applicationDidBecomeActive() override;
    // The game is saved; the shutdown lets this run once per process,
    // whichever mix of window close, signals and "quit" arrives.
    void applicationWillTerminate();
    int savesAtTermination() const { return m_saves; }
    // 10 % of the new reading, 90 % of the old, per axis in double.
    void accelerometerDidAccelerate(const Platform::Acceleration& reading);

    int Terminate() override { return m_terminator.WillTerminate(); }
    int ShutDown() override { return m_terminator.ShutDown(); }
    GLView* glView() const override { return mainView ? mainView->glView() : nullptr; }

    std::unique_ptr<MainView> mainView;
    double accel[3] = {0.0, 0.0, 0.0};

private:
    Platform::ShutdownSteps Steps();

    Platform::Shell& m_shell;
    std::string m_dataFolder;
    Platform::Terminator m_terminator;
    int m_saves = 0;
};
