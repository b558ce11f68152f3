#include <gtest/gtest.h>

#include <SDL.h>

#include <string>

#include "IPhoneGraphicsEngine/GLView.h"
#include "Platform/Application.h"
#include "Platform/Clock.h"
#include "Platform/SdlStart.h"
#include "Platform/Shell.h"

namespace {

class NoApp : public Platform::Application
{
public:
    void applicationWillResignActive() override {}
    void applicationDidBecomeActive() override {}
    int Terminate() override { return 0; }
    int ShutDown() override { return 0; }
    GLView* glView() const override { return nullptr; }
};

void DeliverEvents(Platform::Shell& shell, Platform::Application& app)
{
    SDL_Event event;
    while (SDL_PollEvent(&event))
        shell.HandleEvent(event, app);
}

// SDL with a virtual game controller (six axes, fifteen buttons), so the
// controller part can be exercised headless.
class ControllersTest : public testing::Test
{
protected:
    void SetUp() override
    {
        SDL_SetHintWithPriority(SDL_HINT_VIDEODRIVER, "offscreen", SDL_HINT_DEFAULT);
        ASSERT_TRUE(Platform::StartSDL());
    }
    void TearDown() override
    {
        shell.CloseDevices();
        SDL_Quit();
    }

    int Attach() { return SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 6, 15, 0); }

    Platform::ManualClock clock;
    Platform::Shell shell{clock};
    NoApp app;
};

}  // namespace

TEST_F(ControllersTest, StartedOnlyWhenAskedAndOnce)
{
    EXPECT_FALSE(SDL_WasInit(SDL_INIT_GAMECONTROLLER)) << "the launch starts no controller part";
    EXPECT_FALSE(shell.GameControllers().IsStarted());
    ASSERT_TRUE(shell.GameControllers().Start());
    EXPECT_TRUE(SDL_WasInit(SDL_INIT_GAMECONTROLLER));
    EXPECT_TRUE(shell.GameControllers().Start());
    EXPECT_TRUE(shell.GameControllers().IsStarted());
}

// Plugged in before any event is handled, as at launch: the first pump opens
// it, its stick tilts, and unplugging it closes it.
TEST_F(ControllersTest, AControllerPluggedInBeforeTheFirstPumpIsOpenedAndClosed)
{
    ASSERT_TRUE(shell.GameControllers().Start());
    const int device = Attach();
    ASSERT_GE(device, 0) << SDL_GetError();
    EXPECT_FALSE(shell.GameControllers().HasController()) << "opened by the event, not before";

    DeliverEvents(shell, app);
    ASSERT_TRUE(shell.GameControllers().HasController());
    SDL_Joystick* joystick = SDL_JoystickFromInstanceID(SDL_JoystickGetDeviceInstanceID(device));
    ASSERT_NE(joystick, nullptr);
    ASSERT_EQ(SDL_JoystickSetVirtualAxis(joystick, SDL_CONTROLLER_AXIS_LEFTX, 32767), 0) << SDL_GetError();
    SDL_GameControllerUpdate();
    const auto sample = shell.GameControllers().Sample();
    ASSERT_TRUE(sample);
    EXPECT_DOUBLE_EQ(sample->stickX, 1.0);
    shell.GameControllers().Rumble();  // a virtual controller has no motor: nothing happens

    ASSERT_EQ(SDL_JoystickDetachVirtual(device), 0);
    DeliverEvents(shell, app);
    EXPECT_FALSE(shell.GameControllers().HasController());
    EXPECT_FALSE(shell.GameControllers().Sample());
}

// A second controller is announced too, but the first one keeps the tilt.
TEST_F(ControllersTest, TheFirstOfTwoControllersIsTheOneUsed)
{
    ASSERT_TRUE(shell.GameControllers().Start());
    const int first = Attach();
    const int second = Attach();
    ASSERT_GE(first, 0);
    ASSERT_GE(second, 0);
    DeliverEvents(shell, app);
    ASSERT_TRUE(shell.GameControllers().HasController());

    ASSERT_EQ(SDL_JoystickDetachVirtual(second), 0);
    DeliverEvents(shell, app);
    EXPECT_TRUE(shell.GameControllers().HasController()) << "the second one going closes nothing";
}
