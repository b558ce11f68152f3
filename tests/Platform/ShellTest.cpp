/*
 * Feeds made-up SDL events to the shell and checks what reaches the application, the touches and
 * the tilt, with no window or controller needed. The fake application and the listening engine
 * write to one shared log, which makes the order between their calls visible. The rest covers the
 * whole-number screen scale and the vibration hook that the shell holds while it exists.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameEngine/GameEngine.h"
#include "IPhoneGraphicsEngine/GLView.h"
#include "Platform/Application.h"
#include "Platform/Clock.h"
#include "Platform/ScreenScale.h"
#include "Platform/Shell.h"
#include "Platform/Vibrate.h"

namespace {

// Counts the activity callbacks and the touch ends they follow.
class FakeApp : public Platform::Application
{
public:
    void applicationWillResignActive() override { log.push_back("resign"); }
    void applicationDidBecomeActive() override { log.push_back("activate"); }
    int Terminate() override { log.push_back("terminate"); return 0; }
    int ShutDown() override { log.push_back("shutdown"); return 0; }
    GLView* glView() const override { return nullptr; }

    std::vector<std::string> log;
};

class EndListener : public CGameEngine
{
public:
    // Keeps a reference to the caller's log, which has to outlive the listener.
    EndListener(std::vector<std::string>& log) : m_log(log)
    {
        Subscribe("TouchEnd", MakeDelegate<&EndListener::OnEnd>(this));
    }
    void OnEnd(const std::string&, int, int, void*) { m_log.push_back("touch end"); }

private:
    std::vector<std::string>& m_log;
};

// The braces zero the whole event, so fields not set here hold no leftovers.
SDL_Event WindowEvent(Uint8 what)
{
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = what;
    return event;
}

SDL_Event Key(Uint32 type, SDL_Scancode key, Uint8 repeat = 0)
{
    SDL_Event event{};
    event.type = type;
    event.key.keysym.scancode = key;
    event.key.repeat = repeat;
    return event;
}

}  // namespace

TEST(Shell, WindowActivity)
{
    struct Row
    {
        Uint8 event;
        // Compared as a list: an empty string becomes an empty list, not a list with one empty
        // entry.
        const char* expected;  // empty: nothing
    } rows[] = {
        {SDL_WINDOWEVENT_FOCUS_LOST, "resign"},     {SDL_WINDOWEVENT_MINIMIZED, "resign"},
        {SDL_WINDOWEVENT_FOCUS_GAINED, "activate"}, {SDL_WINDOWEVENT_RESTORED, "activate"},
        {SDL_WINDOWEVENT_EXPOSED, ""},              {SDL_WINDOWEVENT_MOVED, ""},
    };
    for (const Row& row : rows) {
        // A new shell for each row keeps one event's effect from reaching the next.
        Platform::ManualClock clock;
        Platform::Shell shell(clock);
        FakeApp app;
        shell.HandleEvent(WindowEvent(row.event), app);
        const std::vector<std::string> expected =
            *row.expected ? std::vector<std::string>{row.expected} : std::vector<std::string>{};
        EXPECT_EQ(app.log, expected) << int(row.event);
    }
}

TEST(Shell, FocusLostEndsAHeldTouchBeforeResigning)
{
    Platform::ManualClock clock;
    Platform::Shell shell(clock);
    FakeApp app;
    EndListener engine(app.log);
    GLView view(clock);
    view.initWithViewport(nullptr, nullptr, &engine, nullptr);
    shell.Touches().SetView(&view, 1);
    shell.Touches().Begin(CPoint2D(5, 6), 1);
    shell.HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), app);
    EXPECT_EQ(app.log, (std::vector<std::string>{"touch end", "resign"}));
    // The first resign has already ended the touch, so this one adds only "resign": the log is
    // touch end, resign, resign.
    shell.Resign(app);
    EXPECT_EQ(app.log.back(), "resign");
    EXPECT_EQ(app.log.size(), 3u) << "no second end";
}

TEST(Shell, KeysTiltAndRepeatsAreIgnored)
{
    Platform::ManualClock clock;
    Platform::Shell shell(clock);
    FakeApp app;
    shell.HandleEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT), app);
    // One reading moves a tenth of the way to the aim of 0.5.
    EXPECT_NEAR(shell.Tilt().Read().x, 0.05, 1e-12);
    shell.HandleEvent(Key(SDL_KEYUP, SDL_SCANCODE_RIGHT), app);
    // The key is up by now, so the next reading falls from 0.05 back to 0. Had the repeat counted
    // as a press, it would have risen to 0.1.
    shell.HandleEvent(Key(SDL_KEYDOWN, SDL_SCANCODE_RIGHT, 1), app);
    EXPECT_EQ(shell.Tilt().Read().x, 0.0) << "a repeat is not a press";
    EXPECT_TRUE(app.log.empty());
}

TEST(Shell, NoControllerMeansNoControllerTilt)
{
    Platform::ManualClock clock;
    Platform::Shell shell(clock);
    EXPECT_FALSE(shell.GameControllers().HasController());
    EXPECT_FALSE(shell.GameControllers().Sample());
    shell.GameControllers().Rumble();  // nothing to rumble
    EXPECT_EQ(shell.Tilt().Read().z, -1.0);
}

// The base size is 320 x 480 and the tighter side decides: 3840 x 2110 has width for 12 but height
// for only 4. The pairs around 640 x 960 test both sides of the step to 2, and sizes too small,
// zero or negative still give 1.
TEST(ScreenScale, LargestWholeScaleThatFits)
{
    struct Row
    {
        int w, h, k;
    } rows[] = {
        {320, 480, 1}, {639, 960, 1}, {640, 959, 1}, {640, 960, 2}, {1920, 1050, 2},
        {3840, 2110, 4}, {100, 100, 1}, {0, 0, 1}, {-5, 2000, 1},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Platform::ScaleToFit(row.w, row.h), row.k) << row.w << " x " << row.h;
}

TEST(Shell, InstallsTheRumbleAsTheVibrationHookWhileItLives)
{
    {
        Platform::ManualClock clock;
        Platform::Shell shell(clock);
        // Setting a hook returns the previous one, so passing an empty hook takes the shell's out
        // for inspection.
        Platform::VibrateHook ours = Platform::SetVibrateHook({});
        ASSERT_TRUE(ours) << "the controller's rumble";
        ours();  // no controller: nothing happens
        // Put back so that Vibrate goes through the shell's hook, and so that the shell's end has
        // something to remove.
        Platform::SetVibrateHook(ours);
        Platform::Vibrate();
    }
    EXPECT_FALSE(Platform::SetVibrateHook({})) << "gone with the shell";
}
