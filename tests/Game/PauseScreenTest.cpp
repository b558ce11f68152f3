/*
 * Checks the pause screen laid over a running mission: its layout, and what its three buttons do
 * to the stack of screens and the mission number. The fixture opens the screen afresh for each
 * test, with probes for the mission and the options screen. A press queues an event and the stack
 * changes on a later frame, so tests press, step, then compare the stack, which lists the top
 * screen first.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Game/PauseState.h"
#include "Game/SkyfendGameEngine.h"
#include "GraphicsEngine/Button.h"
#include "GraphicsEngine/Sprite.h"
#include "GraphicsEngine/TextWindow.h"
#include "GraphicsEngine/Texture.h"
#include "GraphicsEngine/Viewport.h"
#include "support/ScreenGame.h"

namespace {

// Button centres.
constexpr float kX = 160;
// Each centre is the button's top plus half its height of 50: 120 + 25 = 145, 220 + 25 = 245, 320
// + 25 = 345. They must move together with the tops in the layout test.
constexpr float kResume = 145;
constexpr float kOptions = 245;
constexpr float kQuit = 345;

class PauseTest : public testing::Test
{
protected:
    PauseTest()
    {
        m_game.Probe("Playing");
        m_game.Probe("OptionsState");
        m_game.Engine().m_curMission = 3;
        m_game.Enter("Playing");
        m_game.Engine().PushGameState("Pause");
        m_game.Frame();
        // Drops the entries made during setup, so a test compares just what its own presses cause.
        m_game.m_screens.clear();
    }

    CPauseState& Pause() { return m_game.Screen<CPauseState>("Pause"); }

    test::ScreenGame m_game;
};

TEST_F(PauseTest, ShowsAtOnceOverTheMission)
{
    EXPECT_EQ(m_game.Stack(), (std::vector<std::string>{"Pause", "Playing"}));
    EXPECT_FLOAT_EQ(m_game.Viewport().m_fadeLevel, 0.0f);
    const auto& children = m_game.Root().m_children;
    // One background and three buttons. Stopping on a wrong count also keeps front() off an empty
    // list.
    ASSERT_EQ(children.size(), 4u);
    EXPECT_EQ(children.front(), Pause().m_background);
    EXPECT_EQ(Pause().m_background->m_texture->GetName(), "MenuBackground.png");
    const std::shared_ptr<CButton> buttons[] = {Pause().m_resumeButton, Pause().m_optionsButton,
                                                Pause().m_quitButton};
    const char* labels[] = {"Resume", "Options", "Quit"};
    const float tops[] = {120, 220, 320};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(labels[i]);
        EXPECT_EQ(buttons[i]->m_textWindow->m_text, labels[i]);
        EXPECT_EQ(buttons[i]->m_textWindow->m_fontSize, 28);
        EXPECT_FLOAT_EQ(buttons[i]->m_bounds.m_y, tops[i]);
        EXPECT_FLOAT_EQ(buttons[i]->m_bounds.m_height, 50.0f);
    }
}

TEST_F(PauseTest, ResumeUncoversTheMission)
{
    m_game.Tap(kX, kResume);
    EXPECT_EQ(m_game.Stack(), (std::vector<std::string>{"Pause", "Playing"}));
    m_game.Frame();
    EXPECT_EQ(m_game.Stack(), std::vector<std::string>{"Playing"});
    EXPECT_EQ(m_game.m_screens, std::vector<std::string>{"enter Playing true"});
    EXPECT_TRUE(m_game.Root().m_children.empty());
    EXPECT_EQ(m_game.Engine().m_curMission, 3);
}

TEST_F(PauseTest, OptionsCoverThePauseAndComeBackToIt)
{
    m_game.Tap(kX, kOptions);
    m_game.Frame();
    EXPECT_EQ(m_game.Stack(), (std::vector<std::string>{"OptionsState", "Pause", "Playing"}));
    for (const auto& child : m_game.Root().m_children)
        EXPECT_NE(child, Pause().m_resumeButton);

    // The options screen went back; this visit's buttons act again.
    m_game.Engine().PopGameState();
    m_game.Frame();
    EXPECT_EQ(m_game.Stack(), (std::vector<std::string>{"Pause", "Playing"}));
    EXPECT_EQ(m_game.Root().m_children.size(), 4u);
    m_game.Tap(kX, kResume);
    m_game.Frame();
    EXPECT_EQ(m_game.Stack(), std::vector<std::string>{"Playing"});
}

TEST_F(PauseTest, QuitAbandonsTheMission)
{
    m_game.Tap(kX, kQuit);
    // The mission number falls from 3 to 1 on the tap itself, a frame before the stack changes.
    EXPECT_EQ(m_game.Engine().m_curMission, 1);
    m_game.Frame();
    EXPECT_EQ(m_game.Stack(), std::vector<std::string>{"TitleScreen"});
    EXPECT_EQ(m_game.m_screens, std::vector<std::string>{"leave Playing false"});
    EXPECT_EQ(m_game.Engine().m_curMission, 1);
}

TEST_F(PauseTest, TwoPressesInOneGapActOnce)
{
    struct Row
    {
        float first, second;
        std::vector<std::string> stack;
        int mission;
    };
    const Row rows[] = {
        {kResume, kResume, {"Playing"}, 3},
        {kResume, kQuit, {"Playing"}, 3},
        {kQuit, kResume, {"TitleScreen"}, 1},
        {kOptions, kOptions, {"OptionsState", "Pause", "Playing"}, 3},
        {kOptions, kResume, {"OptionsState", "Pause", "Playing"}, 3},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.first << " then " << row.second);
        // Each row starts again from mission 3 with the pause on top, since the row before may
        // have ended on the title screen with mission 1.
        m_game.Engine().m_curMission = 3;
        m_game.Enter("Playing");
        m_game.Engine().PushGameState("Pause");
        m_game.Frame();

        m_game.Press(kX, row.first);
        m_game.Press(kX, row.second);
        // The first press wins: Resume then Quit queues one event and keeps mission 3, where a
        // Quit that acted would have set it to 1.
        EXPECT_EQ(m_game.Engine().m_eventQueue.size(), 1u);
        m_game.Frames(2);
        EXPECT_EQ(m_game.Stack(), row.stack);
        EXPECT_EQ(m_game.Engine().m_curMission, row.mission);
    }
}

TEST_F(PauseTest, LeavingLetsGoOfEveryButton)
{
    // These copies keep the buttons alive after the screen has dropped them, so they can still be
    // pressed below.
    const std::shared_ptr<CButton> buttons[] = {Pause().m_resumeButton, Pause().m_optionsButton,
                                                Pause().m_quitButton};
    m_game.Tap(kX, kResume);
    m_game.Frame();
    ASSERT_EQ(m_game.Stack(), std::vector<std::string>{"Playing"});
    // With the flag cleared, it cannot be what stops the presses; the empty queue then shows that
    // the buttons no longer reach the screen.
    Pause().m_leaving = false;
    for (const auto& button : buttons) {
        // A press that still reached an old button would act.
        button->PostEvent("Pressed", "", 0, 0, nullptr);
    }
    EXPECT_TRUE(m_game.Engine().m_eventQueue.empty());
}

}  // namespace
