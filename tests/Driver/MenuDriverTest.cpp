// The menus end to end: the driver plays the real game headless on a fresh
// documents folder, tapping at button centres, and reads its state reports
// and screenshots.
#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "Driver/DriverReports.h"
#include "Driver/Process.h"
#include "IPhoneGraphicsEngine/PngDecoder.h"
#include "Utility/FlexFile.h"
#include "support/TestSupport.h"

namespace {

using test::Report;
using test::Reports;

using Pixel = std::array<uint8_t, 4>;

// Each test gets a new fixture, so the script, the data folder and the shots live in a temporary
// folder of its own. What UnlockDifficulties saves there is what the driver then finds when Run
// starts it.
class MenuDriverTest : public testing::Test
{
protected:
    // Plays one script in a separate driver process and returns the state reports from its output,
    // in script order. The checks are EXPECT because a function that returns a value cannot use
    // ASSERT.
    std::vector<Report> Run(const std::string& script)
    {
        EXPECT_TRUE(test::WriteFile(m_dir.File("script.txt"), script));
        const test::ProcessResult result =
            test::RunProcess({m_driver, m_dir.File("script.txt")}, {{"XDG_DATA_HOME", m_dir.File("data")}},
                             m_dir.Path());
        EXPECT_TRUE(result.exited) << result.err;
        EXPECT_EQ(result.status, 0) << result.err;
        return Reports(result.out);
    }

    // Whether a screen answers its name yet (the push of an unknown one fails the run).
    bool Registered(const std::string& name)
    {
        // A push is only applied at the next frame, so the probe has to play one frame to find out
        // whether the name leads anywhere.
        EXPECT_TRUE(test::WriteFile(m_dir.File("probe.txt"), "push " + name + "\nframes 1\n"));
        // The probe gets a data folder apart from m_dir's, so the run that follows still starts
        // from what the test put there.
        test::TempDir data;
        return test::RunProcess({m_driver, m_dir.File("probe.txt")}, {{"XDG_DATA_HOME", data.Path()}}, m_dir.Path())
                   .status == 0;
    }

    // Call this before Run, since the driver is a process of its own and learns of the level only
    // through the saved file. Nothing has made the folder by then, so it is created first.
    void UnlockDifficulties(int level)
    {
        CFlexFile options;
        options.SetValue("DifficultyUnlocked", std::to_string(level));
        std::filesystem::create_directories(m_dir.File("data/flakwatch"));
        ASSERT_TRUE(options.Save(m_dir.File("data/flakwatch/options.flx")));
    }

    std::string Shot(const std::string& name) { return m_dir.File(name); }

    // Pixels lie row by row, four bytes each: in an image 320 wide, (45,145) starts at byte (145 *
    // 320 + 45) * 4 = 185780. There is no range check, so x and y must lie inside the image.
    static Pixel At(const DecodedPng& image, uint32_t x, uint32_t y)
    {
        const size_t i = (static_cast<size_t>(y) * image.width + x) * 4;
        return {image.rgba[i], image.rgba[i + 1], image.rgba[i + 2], image.rgba[i + 3]};
    }

    test::TempDir m_dir;
    // Every test first asserts that this is not empty, as there would be no program to run.
    std::string m_driver = test::BuiltExecutable("flakwatch-driver");
};

// Compared as a whole vector, so order and number count as well as the text. The taps come from
// these rectangles (x, y, width, height): Play at 40 100 240 50 has its centre at (160,125).
const std::string kTitleLines[] = {
    "sprite \"MenuBackground.png\" 0 0 320 480",        "text \"Flakwatch!\" 0 30 320 160",
    "button \"Play\" 40 100 240 50 enabled=1",         "button \"Instructions\" 40 180 240 50 enabled=1",
    "button \"Options\" 40 260 240 50 enabled=1",      "button \"High Scores\" 40 340 240 50 enabled=1"};

TEST_F(MenuDriverTest, TitleIntoThePlayMenuAndTraining)
{
    ASSERT_FALSE(m_driver.empty());
    const bool briefing = Registered("ReadyToStart");
    // The frame counts step through one change of screen. After the tap, 14 frames leave the fade
    // unfinished, the 15th makes it full and the 16th brings up the new screen; 15 more fade that
    // in before the shot. Adding a frame anywhere shifts what the later reports see.
    const std::vector<Report> reports = Run("frames 1\nstate\nscreenshot " + Shot("title.png") +
                                            "\n"
                                            "tap 160 125\nframes 14\nstate\nframes 1\nstate\nscreenshot " +
                                            Shot("black.png") +
                                            "\nframes 1\nstate\n"
                                            "frames 15\nscreenshot " +
                                            Shot("playmenu.png") +
                                            "\n"
                                            "tap 160 245\nframes 20\nstate\n"
                                            "tap 160 145\nframes 16\nstate\n");
    // One report for each "state" in the script. This is an ASSERT because the code below indexes
    // up to reports[5].
    ASSERT_EQ(reports.size(), 6u);

    const Report& title = reports[0];
    // rfind with position 0 can only match at the start of the line, so it serves as a prefix test
    // here and below.
    EXPECT_EQ(title.line.rfind("state TitleScreen stack=TitleScreen mission=1 difficulty=0 ", 0), 0u) << title.line;
    EXPECT_TRUE(title.Has(" fade=0.000 ")) << title.line;
    EXPECT_EQ(title.windows, std::vector<std::string>(std::begin(kTitleLines), std::end(kTitleLines)));
    auto shot = DecodePngFile(Shot("title.png"));
    ASSERT_TRUE(shot);
    // Counts pixels other than pure green (0,255,0); a picture filled with nothing but that colour
    // would give zero and fail.
    size_t notGreen = 0;
    for (size_t i = 0; i < shot->rgba.size(); i += 4)
        notGreen += !(shot->rgba[i] == 0 && shot->rgba[i + 1] == 255 && shot->rgba[i + 2] == 0);
    EXPECT_GT(notGreen, 0u);

    EXPECT_EQ(reports[1].line.rfind("state TitleScreen ", 0), 0u) << reports[1].line;
    EXPECT_FALSE(reports[1].Has(" fade=1.000 ")) << "the fade-out takes 15 frames";
    EXPECT_EQ(reports[2].line.rfind("state TitleScreen ", 0), 0u) << reports[2].line;
    // The old screen is still on top when the fade is full. The switch comes one frame later, so
    // the player never sees it happen.
    EXPECT_TRUE(reports[2].Has(" fade=1.000 ")) << reports[2].line;
    auto black = DecodePngFile(Shot("black.png"));
    ASSERT_TRUE(black);
    // Only the colour bytes count; alpha may hold anything.
    size_t notBlack = 0;
    for (size_t i = 0; i < black->rgba.size(); i += 4)
        notBlack += black->rgba[i] || black->rgba[i + 1] || black->rgba[i + 2];
    EXPECT_EQ(notBlack, 0u);

    const Report& menu = reports[3];
    EXPECT_EQ(menu.line.rfind("state PlayMenuState stack=PlayMenuState,TitleScreen ", 0), 0u) << menu.line;
    // The title stays below the menu in the stack, yet only the top screen's windows may be
    // reported.
    EXPECT_EQ(menu.Count("text \"Flakwatch!\" 0 30 320 160"), 0);
    // With a fresh data folder only Training is open. The button without a label is the way back,
    // and its centre (242,36) is what other tests tap.
    EXPECT_EQ(menu.windows, (std::vector<std::string>{"sprite \"MenuBackgroundAlt2.png\" 0 0 320 480",
                                                      "button \"Training\" 40 120 240 50 enabled=1",
                                                      "button \"Normal\" 40 220 240 50 enabled=0",
                                                      "button \"Kestrova\" 40 320 240 50 enabled=0",
                                                      "button \"\" 210 4 64 64 enabled=1"}));

    auto plates = DecodePngFile(Shot("playmenu.png"));
    ASSERT_TRUE(plates);
    // The three points sit at the same place on each plate, 5 pixels in from the left edge at 40
    // and at mid-height, for example 120 + 25 = 145. A difference therefore comes from the plate's
    // look and not from its shape.
    EXPECT_NE(At(*plates, 45, 145), At(*plates, 45, 245)) << "the locked plate is the disabled one";
    EXPECT_EQ(At(*plates, 45, 245), At(*plates, 45, 345)) << "both locked plates look alike";

    // The locked Normal takes nothing.
    EXPECT_EQ(reports[4].line.rfind("state PlayMenuState stack=PlayMenuState,TitleScreen mission=1 ", 0), 0u)
        << reports[4].line;
    // Twenty frames are more than a whole fade, so a press that had been taken would show by now.
    EXPECT_TRUE(reports[4].Has(" fade=0.000 ")) << reports[4].line;

    const Report& training = reports[5];
    EXPECT_TRUE(training.Has(" mission=1 difficulty=0 ")) << training.line;
    // The probe's answer picks the expected end, so the test holds with or without the briefing
    // screen.
    if (briefing) {
        EXPECT_EQ(training.line.rfind("state ReadyToStart stack=ReadyToStart ", 0), 0u) << training.line;
    } else {
        // Until the briefing exists its name leads nowhere: the menu stays, faded out.
        EXPECT_EQ(training.line.rfind("state PlayMenuState stack=PlayMenuState,TitleScreen ", 0), 0u)
            << training.line;
        EXPECT_TRUE(training.Has(" fade=1.000 ")) << training.line;
    }
}

TEST_F(MenuDriverTest, UnlockedDifficultiesOpenKestrova)
{
    ASSERT_FALSE(m_driver.empty());
    const bool briefing = Registered("ReadyToStart");
    UnlockDifficulties(2);
    // 16 frames bring up the play menu and 15 more finish its fade-in, which makes 31, so the shot
    // shows the plates at full brightness.
    const std::vector<Report> reports = Run("frames 1\ntap 160 125\nframes 31\nscreenshot " + Shot("open.png") +
                                            "\nstate\n"
                                            "tap 160 345\nframes 1\nstate\nframes 15\nstate\n");
    ASSERT_EQ(reports.size(), 3u);
    auto plates = DecodePngFile(Shot("open.png"));
    ASSERT_TRUE(plates);
    // The counterpart of the locked case: once all three are open, the same points must match.
    EXPECT_EQ(At(*plates, 45, 145), At(*plates, 45, 245));
    EXPECT_EQ(At(*plates, 45, 145), At(*plates, 45, 345));
    EXPECT_TRUE(reports[0].Has(" unlocked=2")) << reports[0].line;
    for (const char* button : {"button \"Training\" 40 120 240 50 enabled=1",
                               "button \"Normal\" 40 220 240 50 enabled=1",
                               "button \"Kestrova\" 40 320 240 50 enabled=1"})
        EXPECT_EQ(reports[0].Count(button), 1) << button;

    // One frame after the tap the menu is still on top, but mission and difficulty have already
    // changed. The new screen can thus rely on them when it opens.
    EXPECT_TRUE(reports[1].Has(" mission=3 difficulty=1 ")) << "set at the press: " << reports[1].line;
    EXPECT_EQ(reports[1].line.rfind("state PlayMenuState ", 0), 0u) << reports[1].line;
    if (briefing)
        EXPECT_EQ(reports[2].line.rfind("state ReadyToStart stack=ReadyToStart ", 0), 0u) << reports[2].line;
    else
        EXPECT_TRUE(reports[2].Has(" fade=1.000 ")) << reports[2].line;
}

TEST_F(MenuDriverTest, KestrovaThenBackKeepsTheDifficultyForANewGame)
{
    ASSERT_FALSE(m_driver.empty());
    UnlockDifficulties(2);
    // Back is tapped 5 frames into the fade that Kestrova started, so the later press decides
    // where the fade leads. The mission returns to 1, while the difficulty of 1 set by the first
    // press stays.
    const std::vector<Report> reports =
        Run("frames 1\ntap 160 125\nframes 16\ntap 160 345\nframes 5\ntap 242 36\nframes 16\nstate\n");
    ASSERT_EQ(reports.size(), 1u);
    EXPECT_EQ(reports[0].line.rfind("state TitleScreen stack=TitleScreen mission=1 difficulty=1 ", 0), 0u)
        << reports[0].line;
    EXPECT_EQ(reports[0].windows, std::vector<std::string>(std::begin(kTitleLines), std::end(kTitleLines)));
}

TEST_F(MenuDriverTest, InstructionsAndBackThenOptions)
{
    ASSERT_FALSE(m_driver.empty());
    const bool options = Registered("OptionsState");
    // Back is tapped twice, 3 frames apart, so the second tap falls within the first one's fade.
    // It must not take a second screen off the stack, which would remove the title too.
    const std::vector<Report> reports = Run("frames 1\ntap 160 205\nframes 16\nstate\nscreenshot " +
                                            Shot("instructions.png") +
                                            "\n"
                                            "tap 242 36\nframes 3\ntap 242 36\nframes 16\nstate\n"
                                            "tap 160 285\nframes 16\nstate\n");
    ASSERT_EQ(reports.size(), 3u);
    const Report& page = reports[0];
    EXPECT_EQ(page.line.rfind("state InstructionsState stack=InstructionsState,TitleScreen ", 0), 0u) << page.line;
    // The doubled backslashes are meant: the report writes a line break as a backslash and an n,
    // which keeps each window on one line.
    EXPECT_EQ(page.windows,
              (std::vector<std::string>{
                  "sprite \"MenuBackgroundAlt2.png\" 0 0 320 480",
                  "text \"Start by holding the iPhone or iPod Touch level with the ground.\\n\\nTilt the device to "
                  "look around.\\n\\nYou can re-calibrate the tilt center before each mission.\\n\\nFollow the "
                  "arrow, it points to the nearest threat, and will turn colors to warn you of imminent "
                  "danger.\\n\\nTouch the screen to shoot.\\n\\nAccuracy counts!\" 40 90 240 320",
                  "button \"\" 210 4 64 64 enabled=1"}));

    const Report& title = reports[1];
    EXPECT_EQ(title.line.rfind("state TitleScreen stack=TitleScreen ", 0), 0u) << title.line;
    EXPECT_EQ(title.windows, std::vector<std::string>(std::begin(kTitleLines), std::end(kTitleLines)));

    if (options) {
        EXPECT_EQ(reports[2].line.rfind("state OptionsState stack=OptionsState,TitleScreen ", 0), 0u)
            << reports[2].line;
    } else {
        // A name without a screen leaves the title in place with its fade-out complete, as in the
        // play menu.
        EXPECT_EQ(reports[2].line.rfind("state TitleScreen stack=TitleScreen ", 0), 0u) << reports[2].line;
        EXPECT_TRUE(reports[2].Has(" fade=1.000 ")) << reports[2].line;
    }
}

TEST_F(MenuDriverTest, PushReachesAScreenNoButtonOpens)
{
    ASSERT_FALSE(m_driver.empty());
    // A push skips the fade that a button goes through, so a single frame is enough. The two
    // reports stand on either side of that frame.
    const std::vector<Report> reports = Run("frames 1\npush InstructionsState\nstate\nframes 1\nstate\n");
    ASSERT_EQ(reports.size(), 2u);
    EXPECT_EQ(reports[0].line.rfind("state TitleScreen stack=TitleScreen ", 0), 0u) << "applied at the next frame";
    EXPECT_EQ(reports[1].line.rfind("state InstructionsState stack=InstructionsState,TitleScreen ", 0), 0u)
        << reports[1].line;
}

}  // namespace
