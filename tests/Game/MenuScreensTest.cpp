// The title screen, the play menu and the instructions page on the real
// state machine: their widgets, locks, fade timing, presses and lifecycle.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "Game/InstructionsState.h"
#include "Game/PlayMenuState.h"
#include "Game/SkyfendWorld.h"
#include "Game/TitleScreenState.h"
#include "GraphicsEngine/BitmappedFont.h"
#include "GraphicsEngine/Button.h"
#include "GraphicsEngine/FontManager.h"
#include "GraphicsEngine/Sprite.h"
#include "GraphicsEngine/TextWindow.h"
#include "support/MenuWorld.h"
#include "support/WidgetDescription.h"
#include "Utility/Factory.h"
#include "Utility/Paths.h"

namespace {

using Lines = std::vector<std::string>;

// Button centres.
const CPoint2D kPlay(160, 125), kInstructions(160, 205), kOptions(160, 285), kHighScores(160, 365);
// Each point is the middle of a widget's rectangle: a 240 by 50 plate at 40,120 gives 160,145, and
// the 64 by 64 back button at 210,4 gives 242,36. A layout change that moves a plate away from its
// point makes the taps miss.
const CPoint2D kTraining(160, 145), kNormal(160, 245), kKestrova(160, 345), kBack(242, 36);

// Screens that the menus lead to but that are not under test here. The tests follow them only by
// name, through the stack and the "enter" lines of the log.
const Lines kProbes{"ReadyToStart", "OptionsState", "HighScoresState"};

// Written out again instead of using the game's constant, so that an accidental edit of the game's
// text fails a comparison. The six paragraphs have five blank lines between them, the number the
// wrapping test counts.
const std::string kPage =
    "Start by holding the iPhone or iPod Touch level with the ground.\n\nTilt the device to look around.\n\nYou can "
    "re-calibrate the tilt center before each mission.\n\nFollow the arrow, it points to the nearest threat, and "
    "will turn colors to warn you of imminent danger.\n\nTouch the screen to shoot.\n\nAccuracy counts!";

// Builds the description expected of a standard menu plate; only the row, the label, its size and
// offset, the enabled flag and the colours vary. MenuButtonLine(100, "Play", 32, 10) starts with
// "button 40,100,240,50 enabled=1" and puts the label at 0,10.
std::string MenuButtonLine(int y, const std::string& label, int size, int ty, bool enabled = true,
                           const std::string& colours = "colour=C4FFFFFF copies=C4000000,C4000000")
{
    // Compared as a whole string with DescribeWidget's output, so spacing and field order must
    // match it exactly.
    return "button 40," + std::to_string(y) + ",240,50 enabled=" + (enabled ? "1" : "0") +
           " images=MenuButtonNormal.png,MenuButtonPressed.png,MenuButtonDisabled.png@0,0,240,50 "
           "sounds=buttonpress.wav,buttonrelease.wav label \"" +
           label + "\" Military " + std::to_string(size) + " at 0," + std::to_string(ty) + ",240,50 align=2 " +
           colours + " offset=2 font=null pressed=0,-2";
}

// The back button uses one image for all three states and has neither sounds nor a label.
const char* const kBackLine =
    "button 210,4,64,64 enabled=1 images=back.png,back.png,back.png@0,0,64,64 sounds=none,none no label";

// googletest makes a new fixture, and so a new world, for each test. The table tests build a
// further world for each row, so that no stack, fade or unlock level carries over from one row to
// the next.
class MenuScreensTest : public testing::Test
{
protected:
    void Tap(const CPoint2D& point) { m_world.Tap(point.m_x, point.m_y); }
    // Touch down and up between two frames.
    void PressBetweenFrames(const CPoint2D& point)
    {
        m_world.Touch("TouchStart", point.m_x, point.m_y);
        m_world.Touch("TouchEnd", point.m_x, point.m_y);
    }
    // The front of the stack is the screen on top. The "none" answer avoids calling front() on an
    // empty stack.
    std::string Top() { return m_world.Stack().empty() ? "none" : m_world.Stack().front(); }
    // Frames until the top of the stack changes (at most limit); 0 when it never does.
    int FramesUntilTheScreenChanges(int limit = 60)
    {
        // Only the name on top is compared, so a change lower in the stack goes unnoticed. The
        // first frame run here counts as 1, which lets callers compare the result directly with
        // the 16 frames of the timing test.
        const std::string before = Top();
        for (int frame = 1; frame <= limit; ++frame) {
            m_world.Frame();
            if (Top() != before)
                return frame;
        }
        // A real change is reported as 1 or more, so 0 cannot be mistaken for one.
        return 0;
    }
    // From the title, through Play's fade, into the play menu.
    void OpenPlayMenu()
    {
        // The title must already be up, so callers run one frame first. At the default interval
        // and time scale the change comes in frame 16, which leaves the play menu at the start of
        // its fade-in.
        Tap(kPlay);
        m_world.Frames(16);
        // A failed ASSERT leaves only this helper, not the test that called it.
        ASSERT_EQ(Top(), "PlayMenuState");
    }
    CTitleScreenState& Title() { return m_world.Screen<CTitleScreenState>("TitleScreen"); }
    CPlayMenuState& PlayMenu() { return m_world.Screen<CPlayMenuState>("PlayMenuState"); }

    test::MenuWorld m_world{kProbes};
};

// Enters each screen directly and compares all children of the root window. The lists are compared
// in order, so the stacking of the widgets is checked along with their looks.
TEST_F(MenuScreensTest, WidgetTable)
{
    const struct
    {
        const char* screen;
        Lines widgets;
    } rows[] = {
        {"TitleScreen",
         {"sprite \"MenuBackground.png\" 0,0,320,480 life=-999.9",
          "text \"Flakwatch!\" Military 48 0,30,320,160 align=2 colour=C4C4C4C4 copies=C4000000,C4000000 offset=2 "
          "font=null",
          MenuButtonLine(100, "Play", 32, 10), MenuButtonLine(180, "Instructions", 32, 10),
          MenuButtonLine(260, "Options", 32, 10), MenuButtonLine(340, "High Scores", 32, 10)}},
        {"PlayMenuState",
         {"sprite \"MenuBackgroundAlt2.png\" 0,0,320,480 life=-999.9", MenuButtonLine(120, "Training", 28, 12),
          MenuButtonLine(220, "Normal", 28, 12), MenuButtonLine(320, "Kestrova", 28, 12), kBackLine}},
        {"InstructionsState",
         {"sprite \"MenuBackgroundAlt2.png\" 0,0,320,480 life=-999.9",
          "text \"" + kPage + "\" Verdana 13 40,90,240,320 align=0 colour=FFFFFFFF copies=00FFFFFF,FF000000 "
                              "offset=2 font=null",
          kBackLine}},
    };
    for (const auto& row : rows) {
        test::MenuWorld world(kProbes);
        // Level 2 opens both Normal and Kestrova, which is what the enabled lines in the table
        // expect.
        world.Game().m_difficultyUnlocked = 2;
        // Left alone, a new world shows the title in its first frame, as other tests rely on.
        // Emptying the queue first leaves the row's screen as the only one on the stack.
        world.Game().m_eventQueue.clear();
        world.Game().ChangeGameState(row.screen);
        world.Frame();
        ASSERT_EQ(world.Stack(), Lines{row.screen});
        EXPECT_EQ(test::DescribeChildren(world.Root()), row.widgets) << row.screen;
    }
}

// Normal opens at level 1 and Kestrova at level 2, while Training stays enabled in each row. The
// values -1 and 5 check that the locks compare by threshold and not by exact level.
TEST_F(MenuScreensTest, LocksByUnlockLevel)
{
    const struct
    {
        int unlocked;
        bool normal;
        bool kestrova;
    } rows[] = {{-1, false, false}, {0, false, false}, {1, true, false}, {2, true, true}, {5, true, true}};
    for (const auto& row : rows) {
        test::MenuWorld world(kProbes);
        world.Game().m_difficultyUnlocked = row.unlocked;
        world.Game().m_eventQueue.clear();
        world.Game().ChangeGameState("PlayMenuState");
        world.Frame();
        auto& menu = world.Screen<CPlayMenuState>("PlayMenuState");
        // The leading byte is the alpha: the label is drawn at 60 hex, and the two copies behind
        // it have alpha 0.
        const std::string faint = "colour=60FFFFFF copies=00FFFFFF,00FFFFFF";
        auto expected = [&](int y, const char* label, bool open) {
            return open ? MenuButtonLine(y, label, 28, 12) : MenuButtonLine(y, label, 28, 12, false, faint);
        };
        EXPECT_EQ(test::DescribeWidget(*menu.m_normalButton), expected(220, "Normal", row.normal)) << row.unlocked;
        EXPECT_EQ(test::DescribeWidget(*menu.m_kestrovaButton), expected(320, "Kestrova", row.kestrova))
            << row.unlocked;
        EXPECT_TRUE(menu.m_trainingButton->m_enabled);

        // Only locked buttons get the drawing and tap checks: both for levels -1 and 0, Kestrova
        // alone for level 1, and none for levels 2 and 5.
        for (const auto& [button, centre, open] : {std::tuple{menu.m_normalButton, kNormal, row.normal},
                                                   std::tuple{menu.m_kestrovaButton, kKestrova, row.kestrova}}) {
            if (open)
                continue;
            // The disabled plate and only the faint label, no copies.
            world.Viewport().ClearLog();
            // The frame before has drawn the whole menu, so both logs are emptied to leave just
            // this one button's output.
            world.m_fonts.Clear();
            button->Draw(&world.Viewport());
            EXPECT_EQ(world.DrawnImages(), Lines{"MenuButtonDisabled.png"});
            // Exactly one text draw shows that the copies with alpha 0 are skipped and not drawn
            // invisibly.
            ASSERT_EQ(world.m_fonts.Draws().size(), 1u);
            EXPECT_EQ(world.m_fonts.Draws()[0].colour, 0x60FFFFFFu);
            // A tap reaches nothing below it either: no sound, no event, no fade.
            world.m_log.clear();
            world.Tap(centre.m_x, centre.m_y);
            EXPECT_TRUE(world.m_log.empty()) << row.unlocked;
            EXPECT_EQ(world.Viewport().m_fadeState, CViewport::kFadeNone) << row.unlocked;
            EXPECT_EQ(menu.m_nextState, "") << row.unlocked;
            // A transition takes 16 frames, so 20 would bring to light one that the tap had
            // started by mistake.
            world.Frames(20);
            EXPECT_EQ(world.Stack(), Lines{"PlayMenuState"});
        }
    }
}

// The level rises by 4 x interval x time scale a frame, and the screen changes in the frame after
// it is full. At 1/60 and scale 1 that is 15 steps, so frame 16. At scale 0.7 a step is 0.0467,
// full after 22, so frame 23. At 1/64 it takes 16 steps, so frame 17, and with 0.7 it takes 23, so
// frame 24.
TEST_F(MenuScreensTest, FadeTimingFromPressToTransition)
{
    const struct
    {
        double interval;
        float timeScale;
        int frame;
    } rows[] = {{1.0 / 60, 1.0f, 16}, {1.0 / 60, 0.7f, 23}, {1.0 / 64, 1.0f, 17}, {1.0 / 64, 0.7f, 24}};
    for (const auto& row : rows) {
        test::MenuWorld world(kProbes);
        world.m_frameInterval = row.interval;
        world.Game().m_timeScale = row.timeScale;
        world.Frame();
        ASSERT_EQ(world.Stack(), Lines{"TitleScreen"});
        world.Tap(kPlay.m_x, kPlay.m_y);
        int frame = 0;
        // Stops at the first change. Without a change in 40 frames the result stays 0, which
        // matches no row.
        for (int n = 1; n <= 40 && !frame; ++n) {
            world.Frame();
            if (world.Stack().front() != "TitleScreen") {
                frame = n;
            } else if (n == row.frame - 1) {
                // The exact comparison also shows that overshoot is cut off: 22 steps of 0.0467
                // would add up to about 1.03.
                EXPECT_EQ(world.Viewport().m_fadeLevel, 1.0f) << "the fade-out completed in the frame before";
            }
        }
        EXPECT_EQ(frame, row.frame) << row.interval << " " << row.timeScale;
        // Play pushes its menu, so the title stays on the stack beneath it.
        EXPECT_EQ(world.Stack(), (Lines{"PlayMenuState", "TitleScreen"}));
    }
}

// The second press replaces the target and starts the fade over. The change comes 16 frames after
// the second press, 21 after the first, and not at the end of the first fade.
TEST_F(MenuScreensTest, ASecondPressDuringTheFadeOutWins)
{
    m_world.Frame();
    Tap(kPlay);
    m_world.Frames(5);
    Tap(kOptions);
    // Collects each screen seen on top over 40 frames, so that even a single frame of the play
    // menu would show.
    std::set<std::string> tops;
    int frame = 0;
    for (int n = 1; n <= 40; ++n) {
        m_world.Frame();
        tops.insert(Top());
        if (!frame && Top() != "TitleScreen")
            frame = n;
    }
    EXPECT_EQ(frame, 16);
    EXPECT_EQ(tops, (std::set<std::string>{"TitleScreen", "OptionsState"}));
    EXPECT_EQ(m_world.Stack(), (Lines{"OptionsState", "TitleScreen"}));
    // Nothing is logged after the entry, so no second transition follows within the 40 frames.
    EXPECT_EQ(m_world.m_log.back(), "enter OptionsState");
}

// Covers two presses during a fade-in: Back right after the play menu opens, and High Scores three
// frames after the title returns.
TEST_F(MenuScreensTest, APressDuringTheFadeInStartsTheFadeOutAtOnce)
{
    m_world.Frame();
    OpenPlayMenu();
    Tap(kBack);
    EXPECT_EQ(FramesUntilTheScreenChanges(), 16);
    ASSERT_EQ(m_world.Stack(), Lines{"TitleScreen"});
    // A fade-in lasts a quarter of a second, 15 frames here, so three frames end well inside it.
    m_world.Frames(3);
    ASSERT_EQ(m_world.Viewport().m_fadeState, CViewport::kFadeIn) << "the title is still fading in";
    Tap(kHighScores);
    EXPECT_EQ(m_world.Viewport().m_fadeState, CViewport::kFadeOut);
    // The fade-out starts from level 0 wherever the fade-in had got to, which is why it again
    // takes the full 16 frames.
    EXPECT_EQ(m_world.Viewport().m_fadeLevel, 0.0f);
    EXPECT_EQ(FramesUntilTheScreenChanges(), 16);
    EXPECT_EQ(m_world.Stack(), (Lines{"HighScoresState", "TitleScreen"}));
}

// After 15 frames the fade is complete but the new screen arrives only in the next frame. A press
// in that gap must neither replace the pending screen nor queue a second one.
TEST_F(MenuScreensTest, APressInTheGapAfterTheFadeOutAddsNoTransition)
{
    m_world.Frame();
    Tap(kPlay);
    m_world.Frames(15);
    ASSERT_EQ(Top(), "TitleScreen");
    ASSERT_EQ(m_world.Viewport().m_fadeLevel, 1.0f);
    PressBetweenFrames(kOptions);
    // The level is already 1, so another fade-out would have nothing to darken.
    EXPECT_EQ(m_world.Viewport().m_fadeState, CViewport::kFadeNone) << "no fade from black to black";
    m_world.Frames(40);
    EXPECT_EQ(m_world.Stack(), (Lines{"PlayMenuState", "TitleScreen"}));
    EXPECT_EQ(std::count(m_world.m_log.begin(), m_world.m_log.end(), "enter OptionsState"), 0);
}

// A gap press cannot start a transition, but the button's handler still runs. Training's 0 and
// mission 1 are overwritten by Kestrova's 1 and mission 3, although the change under way was asked
// for by Training.
TEST_F(MenuScreensTest, PlayMenuGapPressStillSetsItsValues)
{
    m_world.Game().m_difficultyUnlocked = 2;
    m_world.Frame();
    OpenPlayMenu();
    Tap(kTraining);
    m_world.Frames(15);
    PressBetweenFrames(kKestrova);
    EXPECT_EQ(m_world.Game().m_difficulty, 1);
    EXPECT_EQ(m_world.Game().m_curMission, 3);
    m_world.Frames(40);
    EXPECT_EQ(m_world.Stack(), Lines{"ReadyToStart"});
    // Both buttons lead to the same screen, so the stack alone could not show a double entry; the
    // log count does.
    EXPECT_EQ(std::count(m_world.m_log.begin(), m_world.m_log.end(), "enter ReadyToStart"), 1);
}

// Difficulty and mission are checked straight after the tap, before a further frame runs, because
// they are set by the press and not by the end of the fade.
TEST_F(MenuScreensTest, PlayMenuChoicesSetTheirValuesAtThePress)
{
    const struct
    {
        CPoint2D button;
        int difficulty;
        int mission;
        const char* next;
    } rows[] = {{kTraining, 0, 1, "ReadyToStart"}, {kNormal, 0, 3, "ReadyToStart"}, {kKestrova, 1, 3, "ReadyToStart"}};
    for (const auto& row : rows) {
        test::MenuWorld world(kProbes);
        world.Game().m_difficultyUnlocked = 2;
        // Starts from the opposite difficulty, so a button that leaves the value alone fails:
        // Training expects 0 and begins at 1.
        world.Game().m_difficulty = 1 - row.difficulty;
        world.Frame();
        world.Tap(kPlay.m_x, kPlay.m_y);
        world.Frames(16);
        world.Tap(row.button.m_x, row.button.m_y);
        EXPECT_EQ(world.Game().m_difficulty, row.difficulty);
        EXPECT_EQ(world.Game().m_curMission, row.mission);
        // Fifteen frames complete the fade while the stack still holds both screens; the sixteenth
        // makes the change.
        world.Frames(15);
        EXPECT_EQ(world.Stack(), (Lines{"PlayMenuState", "TitleScreen"}));
        world.Frame();
        EXPECT_EQ(world.Stack(), Lines{row.next}) << "a change: the title is left too";
    }
}

// Back undoes neither value itself. The difficulty stays at Kestrova's 1, and the mission falls
// from 3 to 1 because entering the title resets it.
TEST_F(MenuScreensTest, KestrovaThenBackKeepsTheDifficulty)
{
    m_world.Game().m_difficultyUnlocked = 2;
    m_world.Frame();
    OpenPlayMenu();
    Tap(kKestrova);
    m_world.Frames(5);
    Tap(kBack);
    // Counted from the Back press: it starts the fade over even though Kestrova's had run for five
    // frames.
    EXPECT_EQ(FramesUntilTheScreenChanges(), 16);
    EXPECT_EQ(m_world.Stack(), Lines{"TitleScreen"});
    EXPECT_EQ(m_world.Game().m_difficulty, 1);
    EXPECT_EQ(m_world.Game().m_curMission, 1) << "the fresh title starts a new game";
}

// The second Back comes three frames into the first one's fade and must not cause a second entry
// of the title.
TEST_F(MenuScreensTest, InstructionsBackTwiceChangesOnce)
{
    m_world.Frame();
    Tap(kInstructions);
    m_world.Frames(16);
    ASSERT_EQ(m_world.Stack(), (Lines{"InstructionsState", "TitleScreen"}));
    Tap(kBack);
    m_world.Frames(3);
    Tap(kBack);
    // Each entry builds a new background, so the number of different addresses stands for the
    // number of entries. A size of 1 also proves that the title was reached at all.
    std::set<const CSprite*> titleBackgrounds;
    for (int n = 0; n < 40; ++n) {
        m_world.Frame();
        if (Top() == "TitleScreen")
            titleBackgrounds.insert(Title().m_background.get());
    }
    EXPECT_EQ(titleBackgrounds.size(), 1u) << "one entry of the title";
    EXPECT_EQ(m_world.Stack(), Lines{"TitleScreen"});
    // The background, the title text and four buttons; leftovers of either screen would raise the
    // count.
    EXPECT_EQ(m_world.Root().m_children.size(), 6u);
}

// Covering the title takes its widgets and fade subscriptions away, and uncovering it builds them
// again. The test checks that nothing of the first visit remains beside the second.
TEST_F(MenuScreensTest, PushThenPopRebuildsExactlyOneTitle)
{
    m_world.Frame();
    Tap(kOptions);
    m_world.Frames(16);
    ASSERT_EQ(m_world.Stack(), (Lines{"OptionsState", "TitleScreen"}));
    EXPECT_TRUE(m_world.Root().m_children.empty()) << "a covered title keeps no widgets";
    EXPECT_EQ(m_world.Game().SubscriberCount("FadeOutComplete"), 0u);
    m_world.Game().PopGameState();
    m_world.Frame();
    ASSERT_EQ(m_world.Stack(), Lines{"TitleScreen"});
    CTitleScreenState& title = Title();
    // Compares addresses, not descriptions, so a stale widget that looks the same as a current one
    // would still fail.
    const std::vector<const CWindow*> expected{title.m_background.get(),   title.m_titleText.get(),
                                               title.m_playButton.get(),   title.m_instructionsButton.get(),
                                               title.m_optionsButton.get(), title.m_highScoresButton.get()};
    std::vector<const CWindow*> children;
    for (const auto& child : m_world.Root().m_children)
        children.push_back(child.get());
    EXPECT_EQ(children, expected);
    // A second subscription left from the first visit would call the title's handler twice for one
    // fade.
    EXPECT_EQ(m_world.Game().SubscriberCount("FadeInComplete"), 1u);
    EXPECT_EQ(m_world.Game().SubscriberCount("FadeOutComplete"), 1u);
}

// The title beneath must have given up its subscriptions when it was covered, or the end of one
// fade would reach both screens.
TEST_F(MenuScreensTest, AMenuOverTheTitleHasTheOnlyFadeSubscription)
{
    m_world.Frame();
    OpenPlayMenu();
    EXPECT_EQ(m_world.Game().SubscriberCount("FadeOutComplete"), 1u);
    EXPECT_EQ(m_world.Game().SubscriberCount("FadeInComplete"), 1u);
}

// The title is left once when the play menu covers it and again when Back's change clears the
// stack. The second leave finds the widgets already torn down, and the title entered after it must
// still be complete.
TEST_F(MenuScreensTest, AChangeFromThePlayMenuLeavesTheTitleTwiceWithoutHarm)
{
    m_world.Frame();
    OpenPlayMenu();
    Tap(kBack);
    m_world.Frames(16);
    ASSERT_EQ(m_world.Stack(), Lines{"TitleScreen"});
    EXPECT_EQ(test::DescribeChildren(m_world.Root()).size(), 6u);
    // The first child must be the current background, not one from the earlier visit.
    EXPECT_EQ(m_world.Root().m_children.front().get(), Title().m_background.get());
    EXPECT_EQ(m_world.Game().SubscriberCount("FadeOutComplete"), 1u);
    EXPECT_EQ(m_world.Game().SubscriberCount("FadeInComplete"), 1u);
    // The title still answers its buttons.
    Tap(kPlay);
    EXPECT_EQ(FramesUntilTheScreenChanges(), 16);
    EXPECT_EQ(m_world.Stack(), (Lines{"PlayMenuState", "TitleScreen"}));
}

// Sets the counters and the mission to values that a new game does not have, then lets the first
// frame enter the title. What belongs to one game is reset, while difficulty, unlock level and
// tilt sensitivity survive.
TEST_F(MenuScreensTest, TitleEntryStartsANewGame)
{
    CSkyfendGameEngine& game = m_world.Game();
    game.m_curMission = 7;
    game.m_score = 4200;
    game.m_lives = 2;
    game.m_hits = 9;
    game.m_misses = 4;
    game.m_streak = 3;
    game.m_longestStreak = 5;
    game.m_difficulty = 1;
    game.m_difficultyUnlocked = 2;
    game.m_tiltSensitivity = 0.8f;
    ASSERT_TRUE(test::WriteFile(m_world.m_docs.File("save.dat"), "saved"));
    // Set so that the world's initialisation leaves a visible trace: it puts the flag back to
    // false.
    game.m_world->m_bKeepEntities = true;
    m_world.Frame();
    ASSERT_EQ(m_world.Stack(), Lines{"TitleScreen"});
    EXPECT_EQ(game.m_curMission, 1);
    for (int counter : {game.m_score, game.m_lives, game.m_hits, game.m_misses, game.m_streak, game.m_longestStreak})
        EXPECT_EQ(counter, 0);
    EXPECT_EQ(game.m_difficulty, 1);
    EXPECT_EQ(game.m_difficultyUnlocked, 2);
    EXPECT_EQ(game.m_tiltSensitivity, 0.8f);
    EXPECT_NE(access(m_world.m_docs.File("save.dat").c_str(), F_OK), 0) << "the saved game is gone";
    EXPECT_FALSE(game.m_world->m_bKeepEntities) << "the world was initialised";
}

// Checks the constant first and then the text the window holds after the screen is entered, so a
// wrong link between the two shows as well.
TEST_F(MenuScreensTest, InstructionsPageIsExact)
{
    EXPECT_EQ(kInstructionsText, kPage);
    m_world.Frame();
    Tap(kInstructions);
    m_world.Frames(16);
    auto& page = m_world.Screen<CInstructionsState>("InstructionsState");
    ASSERT_TRUE(page.m_instructions);
    EXPECT_EQ(page.m_instructions->m_text, kPage);
}

// With the shipped 16-pixel Verdana drawn at 13: every wrapped line inside
// x 40 to 280, and one empty line between each pair of paragraphs.
TEST_F(MenuScreensTest, InstructionsWrapInsideTheColumn)
{
    // The data path and the font class are set before the font manager starts, and the page is
    // opened only after that. ScopedGlobal puts the old path back when the test ends.
    test::ScopedGlobal<std::string> data(g_dataPath, FLAK_RESOURCE_DIR);
    g_factory.RegisterClass<CBitmappedFont>("Font");
    g_fontManager.Init();
    m_world.Frame();
    Tap(kInstructions);
    m_world.Frames(16);
    auto& page = *m_world.Screen<CInstructionsState>("InstructionsState").m_instructions;
    m_world.Viewport().ClearLog();
    page.Draw(&m_world.Viewport());
    ASSERT_TRUE(page.m_pBitmappedFont);
    ASSERT_EQ(page.m_pBitmappedFont->m_size, 16);
    const float lineHeight = page.m_pBitmappedFont->m_pFont->m_fontHeight * 13.0f / 16.0f;
    ASSERT_GT(lineHeight, 0.0f);

    // Glyphs of the main (last) copy, split into lines where x goes back.
    struct Line
    {
        // The extremes start far outside the page, so the first glyph of a line replaces them.
        float left = 1e9f, right = -1e9f, top = 1e9f;
    };
    std::vector<std::vector<Line>> copies(1);
    float lastX = -1e9f;
    for (const test::ViewportCall& call : m_world.Viewport().m_calls) {
        // Only glyph quads matter; their first three arguments are read as x, y and width.
        if (call.op != "DrawSpriteUV")
            continue;
        const float x = static_cast<float>(call.args[0]), y = static_cast<float>(call.args[1]);
        const float right = x + static_cast<float>(call.args[2]);
        std::vector<Line>& lines = copies.back();
        if (lines.empty() || x < lastX) {
            if (!lines.empty() && y < lines.back().top - lineHeight)
                copies.emplace_back();
            // Fetched through copies again because emplace_back may have moved the lists, which
            // leaves the reference above dangling.
            copies.back().emplace_back();
        }
        Line& line = copies.back().back();
        line.left = std::min(line.left, x);
        line.right = std::max(line.right, right);
        line.top = std::min(line.top, y);
        lastX = x;
    }
    // The window has two copies behind its text, but the first has alpha 0 and is not drawn, which
    // leaves black and white.
    ASSERT_EQ(copies.size(), 2u) << "the black copy, then the white text";
    const std::vector<Line>& lines = copies.back();
    ASSERT_GE(lines.size(), 6u);
    int emptyLines = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        // A glyph may overhang its pen position by its bearing: a pixel of the font.
        EXPECT_GE(lines[i].left, 40.0f - 13.0f / 16.0f) << i;
        EXPECT_LE(lines[i].right, 280.0f) << i;
        EXPECT_LE(lines[i].right - lines[i].left, 240.0f) << i;
        if (i == 0)
            continue;
        // Distance in line heights: 1 is the next line and 2 means one empty line between. Tops
        // come from the highest glyph, which differs from line to line, hence the tolerance: 1.9
        // still counts as 2.
        const float steps = (lines[i].top - lines[i - 1].top) / lineHeight;
        const float whole = std::round(steps);
        EXPECT_NEAR(steps, whole, 0.3f) << i;
        EXPECT_TRUE(whole == 1.0f || whole == 2.0f) << i << ": " << steps;
        emptyLines += whole == 2.0f;
    }
    EXPECT_EQ(emptyLines, 5);
}

// EXPECT_DEATH runs the frame in a child process and matches the message against its error output,
// so this process lives on.
TEST(TitleScreenDeathTest, AMissingWorldStopsWithAMessageNamingIt)
{
    test::MenuWorld world;
    world.Game().m_world.reset();
    EXPECT_DEATH(world.Frame(), "The running game has no world");
}

}  // namespace
