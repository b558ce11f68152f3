// The briefing and the pause screen end to end: the driver plays the real
// game headless over the built resources with a small mission script of its
// own, on a fresh documents folder.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <regex>
#include <filesystem>
#include <string>
#include <vector>

#include "Driver/DriverReports.h"
#include "Driver/Process.h"
#include "Utility/FlexFile.h"
#include "support/TestSupport.h"

namespace {

using test::Report;

// Each Level line gives title, briefing text, sky and sound; the Time lines below it are that
// mission's events. Training plays the first two levels and Normal starts at Raid. Drill One wins
// by itself after 0.5 s, while Drill Two and Raid put their win at 90 s so that the missiles
// decide them first. The ^ in the announcement becomes a line break on screen.
const char kLevels[] =
    "Level:Drill One:Watch the sky.:sky_day.png:none\n"
    "Time:0.5|Type:Win\n"
    "Level:Drill Two:Let them land.:sky_dusk.png:WarSounds22Mono.wav\n"
    "Time:0|Type:SpawnICBM|Repeats:4|Delay:2\n"
    "Time:0.5|Type:AnnounceString|Delay:30|Text:STAY^ALERT\n"
    "Time:90|Type:Win\n"
    "Level:Raid:A bomber, then missiles.:sky_night.png:none\n"
    "Time:0.1|Type:SpawnBomber\n"
    "Time:8|Type:SpawnICBM|Repeats:4|Delay:2\n"
    "Time:90|Type:Win\n"
    "Level:Filler A:-:sky_dawn.png:none\n"
    "Time:1|Type:Win\n"
    "Level:Filler B:-:sky_day.png:none\n"
    "Time:1|Type:Win\n";

// Title: Play; play menu: Training. Each waits out the fade-out, the change
// and the next screen's fade-in.
const char kToTrainingBriefing[] = "frames 1\ntap 160 125\nframes 20\ntap 160 145\nframes 20\n";

// Each test gets its own temporary folder holding the linked resources, the script and the
// documents, so saved options and scores do not pass from one test to another.
class BriefingDriverTest : public testing::Test
{
protected:
    // gtest's ASSERT macros return from the function and cannot be used in a constructor or in a
    // function that returns a value, hence the EXPECTs here and in Run and RunFull.
    BriefingDriverTest()
    {
        // The built resources, with this script in place of the game's.
        std::filesystem::create_directories(m_data);
        // The game's levels0.txt must be left out: writing to a link of that name would follow it
        // and overwrite the built resource itself.
        for (const auto& entry : std::filesystem::directory_iterator(FLAK_RESOURCE_DIR))
            if (entry.path().filename() != "levels0.txt")
                std::filesystem::create_symlink(entry.path(), m_data / entry.path().filename());
        EXPECT_TRUE(test::WriteFile((m_data / "levels0.txt").string(), kLevels));
    }

    // XDG_DATA_HOME moves the game's documents into docs under the test folder, where tests can
    // prepare options beforehand or read saved files afterwards. The result holds one Report for
    // each state command in the script.
    std::vector<Report> Run(const std::string& script)
    {
        EXPECT_TRUE(test::WriteFile(m_dir.File("script.txt"), script));
        const test::ProcessResult result = test::RunProcess(
            {m_driver, "--data", m_data.string(), m_dir.File("script.txt")},
            {{"XDG_DATA_HOME", m_dir.File("docs")}}, m_dir.Path());
        EXPECT_TRUE(result.exited) << result.err;
        EXPECT_EQ(result.status, 0) << result.err;
        return test::Reports(result.out);
    }

    // The whole run, for tests that read more than the reports.
    test::ProcessResult RunFull(const std::string& script)
    {
        // The same steps as Run, but the raw output is returned too, because sound calls appear
        // there and not in the reports.
        EXPECT_TRUE(test::WriteFile(m_dir.File("script.txt"), script));
        test::ProcessResult result =
            test::RunProcess({m_driver, "--data", m_data.string(), m_dir.File("script.txt")},
                             {{"XDG_DATA_HOME", m_dir.File("docs")}}, m_dir.Path(), "", 280);
        EXPECT_TRUE(result.exited) << result.err;
        EXPECT_EQ(result.status, 0) << result.err;
        return result;
    }

    std::string Shot(const std::string& name) { return m_dir.File(name); }

    // Reads text such as "0.3,0,-0.95" into three floats. The result has three entries whatever
    // the input: where no number is left, strtof stays put and gives 0, so "0.3,0" becomes 0.3, 0,
    // 0 and callers may index up to 2.
    static std::vector<float> Triple(const std::string& value)
    {
        std::vector<float> numbers;
        const char* at = value.c_str();
        for (int i = 0; i < 3; ++i) {
            char* end = nullptr;
            numbers.push_back(std::strtof(at, &end));
            at = *end == ',' ? end + 1 : end;
        }
        return numbers;
    }

    // m_dir has to be declared before m_data, whose initialiser uses its path; members are
    // initialised in declaration order.
    test::TempDir m_dir;
    std::filesystem::path m_data = std::filesystem::path(m_dir.Path()) / "res";
    // Tests assert that this path is not empty before they run the driver.
    std::string m_driver = test::BuiltExecutable("flakwatch-driver");
};

// CALIBRATE spans y 350 to 424, so the taps at 387 hit its middle. The steep tilt (0.8, 0, -0.6)
// must disable the button and make the tap useless; the flatter (0.3, 0, -0.95) must enable it and
// become the new centre. Four state commands give the four reports read below.
TEST_F(BriefingDriverTest, TrainingBriefingCalibratesOnlyWhileLevel)
{
    ASSERT_FALSE(m_driver.empty());
    const std::vector<Report> reports = Run(std::string(kToTrainingBriefing) +
                                            "state\n"
                                            "tilt 0.8 0 -0.6\nframes 60\nstate\n"
                                            "tap 160 387\nframes 1\nstate\n"
                                            "tilt 0.3 0 -0.95\nframes 60\ntap 160 387\nframes 1\nstate\n"
                                            "screenshot " +
                                            Shot("briefing.png") + "\n");
    ASSERT_EQ(reports.size(), 4u);

    const Report& briefing = reports[0];
    // rfind with position 0 is a starts-with test. The space closing the prefix keeps difficulty=0
    // from matching a longer number.
    EXPECT_EQ(briefing.line.rfind("state ReadyToStart stack=ReadyToStart mission=1 difficulty=0 ", 0), 0u)
        << briefing.line;
    EXPECT_TRUE(briefing.Has(" timescale=1.000 ")) << briefing.line;
    // The list is compared whole, so an extra window or a different order fails as well. The
    // numbers are left, top, width and height.
    EXPECT_EQ(briefing.windows,
              (std::vector<std::string>{"text \"Drill One\" 40 30 240 40", "text \"Watch the sky.\" 40 90 240 128",
                                        "button \"START\" 40 210 240 74 enabled=1",
                                        "button \"CALIBRATE\" 40 350 240 74 enabled=1"}));

    const Report& tilted = reports[1];
    EXPECT_EQ(tilted.Count("button \"CALIBRATE\" 40 350 240 74 enabled=0"), 1) << tilted.line;
    const Report& refused = reports[2];
    // The refused tap is compared with the report just before it, so the test needs no knowledge
    // of the default centre.
    EXPECT_EQ(refused.Value("center"), tilted.Value("center"));

    const Report& calibrated = reports[3];
    EXPECT_EQ(calibrated.Count("button \"CALIBRATE\" 40 350 240 74 enabled=1"), 1);
    const std::vector<float> center = Triple(calibrated.Value("center"));
    // The tolerance accepts the tilt as given and also scaled to unit length, which would be about
    // (0.301, 0, -0.954).
    EXPECT_NEAR(center[0], 0.3f, 0.02f) << calibrated.line;
    EXPECT_NEAR(center[1], 0.0f, 0.02f) << calibrated.line;
    EXPECT_NEAR(center[2], -0.95f, 0.02f) << calibrated.line;
    EXPECT_TRUE(std::filesystem::exists(Shot("briefing.png")));
}

// No frame runs between the paired touches, so both presses fall into one gap. Acting twice on
// Resume would close the briefing under the pause as well. In the second round Quit comes first,
// and the Resume press after it must be ignored.
TEST_F(BriefingDriverTest, PauseButtonsActOncePerGap)
{
    ASSERT_FALSE(m_driver.empty());
    // Pushed over the briefing here: its own button lives on the playing screen.
    const std::vector<Report> reports = Run(std::string(kToTrainingBriefing) +
                                            "push Pause\nframes 1\nstate\nscreenshot " + Shot("pause.png") +
                                            "\n"
                                            "touch begin 160 145\ntouch end 160 145\n"
                                            "touch begin 160 145\ntouch end 160 145\n"
                                            "frames 2\nstate\n"
                                            "push Pause\nframes 1\n"
                                            "touch begin 160 345\ntouch end 160 345\n"
                                            "touch begin 160 145\ntouch end 160 145\n"
                                            "frames 2\nstate\n");
    ASSERT_EQ(reports.size(), 3u);
    EXPECT_EQ(reports[0].line.rfind("state Pause stack=Pause,ReadyToStart ", 0), 0u) << reports[0].line;
    EXPECT_EQ(reports[0].windows,
              (std::vector<std::string>{"sprite \"MenuBackground.png\" 0 0 320 480",
                                        "button \"Resume\" 40 120 240 50 enabled=1",
                                        "button \"Options\" 40 220 240 50 enabled=1",
                                        "button \"Quit\" 40 320 240 50 enabled=1"}));
    // One state was taken off the stack, leaving the briefing.
    EXPECT_EQ(reports[1].line.rfind("state ReadyToStart stack=ReadyToStart ", 0), 0u) << reports[1].line;
    EXPECT_EQ(reports[2].line.rfind("state TitleScreen stack=TitleScreen mission=1 ", 0), 0u) << reports[2].line;
}

}  // namespace

namespace {

const char kMainMenuPress[] = "touch begin 160 405\ntouch end 160 405\n";
// START spans y 210 to 284, so 247 is its middle. Both presses come before the next frame and may
// start one mission, not two.
const char kStartTwice[] = "touch begin 160 247\ntouch end 160 247\ntouch begin 160 247\ntouch end 160 247\n";

// One report per frame, with a screenshot after the given frame.
std::string ReportFrames(int frames, int shotAfter = -1, const std::string& shot = "")
{
    // Every frame gets its own report, so differences between report indexes are frame counts; at
    // 60 frames a second, 60 reports are one second. The default shotAfter of -1 matches no frame.
    std::string script;
    for (int i = 0; i < frames; ++i) {
        script += "frames 1\nstate\n";
        if (i == shotAfter)
            script += "screenshot " + shot + "\n";
    }
    return script;
}

// Gives the index of the first report in which a window's text contains the given piece, or -1.
// Passing an earlier event as from skips matches that came before it.
int FirstShowing(const std::vector<Report>& reports, const std::string& window, size_t from = 0)
{
    for (size_t i = from; i < reports.size(); ++i)
        for (const std::string& w : reports[i].windows)
            if (w.find(window) != std::string::npos)
                return static_cast<int>(i);
    return -1;
}

// Matches the start of the line and so the active state: a briefing that lies under Pause in the
// stack is not found.
int FirstOn(const std::vector<Report>& reports, const std::string& prefix, size_t from = 0)
{
    for (size_t i = from; i < reports.size(); ++i)
        if (reports[i].line.rfind(prefix, 0) == 0)
            return static_cast<int>(i);
    return -1;
}

// A file that cannot be loaded gives an empty string, so the caller's comparison fails with a
// readable value.
std::string OptionValue(const std::string& file, const std::string& key)
{
    CFlexFile options;
    std::string value;
    if (options.Load(file))
        options.GetValue(key, value);
    return value;
}

int Count(const std::string& out, const std::string& piece)
{
    int count = 0;
    // The search moves on by one character, so overlapping matches count too: "aa" occurs twice in
    // "aaa".
    for (size_t at = out.find(piece); at != std::string::npos; at = out.find(piece, at + 1))
        ++count;
    return count;
}

}  // namespace

TEST_F(BriefingDriverTest, AWonTrainingMissionUnlocksNormalAndLeadsToTheNextBriefing)
{
    ASSERT_FALSE(m_driver.empty());
    // The 960 frames are 16 s. The change to the next briefing takes about 14 s from the win
    // message, which leaves about 2 s to reach the win and to watch the new briefing.
    const test::ProcessResult result =
        RunFull(std::string(kToTrainingBriefing) + kStartTwice + ReportFrames(960, 90, Shot("allclear.png")));
    EXPECT_EQ(Count(result.out, "CSoundManager::Play(flakwatch.wav)"), 1) << "one START acted";
    const std::vector<Report> reports = test::Reports(result.out);
    ASSERT_EQ(reports.size(), 960u);

    const int won = FirstShowing(reports, "text \"ALL CLEAR!\" 0 120 320 60");
    // This stops the test on -1 before the index is cast to size_t. The output is cut to 4000
    // characters because 960 reports would swamp the log.
    ASSERT_GT(won, 0) << result.out.substr(0, 4000);
    const Report& clear = reports[static_cast<size_t>(won)];
    // Nobody fired, so the accuracy must come out as 0 although there are no shots to divide by.
    EXPECT_EQ(clear.Count("text \"Accuracy: 0 pct\" 0 260 320 60"), 1) << clear.line;
    EXPECT_EQ(clear.Count("text \"Longest Streak: 0\" 0 330 320 60"), 1);
    EXPECT_EQ(clear.Count("sprite \"MenuBackgroundAlt2.png\" 30 40 260 220"), 1);
    EXPECT_EQ(clear.Count("text \"Normal\\nDifficulty:\\n\\nUnlocked!\" 40 60 240 190"), 1);
    // The unlock must also have reached the options file by the time the driver exits.
    EXPECT_EQ(OptionValue(m_dir.File("docs/flakwatch/options.flx"), "DifficultyUnlocked"), "1");

    // Looks for the first report at the slowest time scale after the win. If none is found, floor
    // stays -1 and the distance check below fails.
    int floor = -1;
    for (size_t i = static_cast<size_t>(won); i < reports.size(); ++i)
        if (reports[i].Has(" timescale=0.700 ")) {
            floor = static_cast<int>(i);
            break;
        }
    EXPECT_NEAR(floor - won, 86, 1) << reports[static_cast<size_t>(won)].line;

    // The search starts at the win, since a START still fading out could leave the old briefing in
    // the first reports.
    const int next = FirstOn(reports, "state ReadyToStart", static_cast<size_t>(won));
    ASSERT_GT(next, 0);
    // At 60 frames a second, 839 frames are about 14 s.
    EXPECT_NEAR(next - won, 839, 1);
    EXPECT_TRUE(reports[static_cast<size_t>(next)].Has(" mission=2 ")) << reports[static_cast<size_t>(next)].line;
    EXPECT_TRUE(reports[static_cast<size_t>(next)].Has(" timescale=1.000 "));
    EXPECT_EQ(FirstShowing(reports, "Unlocked!", static_cast<size_t>(next)), -1) << "no panel over the briefing";
    EXPECT_TRUE(std::filesystem::exists(Shot("allclear.png")));
}

TEST_F(BriefingDriverTest, ALostTrainingMissionIsTriedAgain)
{
    // With the default seed the third missile lands about 390 frames after resuming.
    constexpr int kTryAgainShot = 450;
    ASSERT_FALSE(m_driver.empty());
    // Win the first drill, START the second, pause at 2 s twice in one gap.
    const std::string script = std::string(kToTrainingBriefing) + kStartTwice + "frames 900\nstate\n" + kStartTwice +
                               "frames 120\n"
                               "touch begin 290 30\ntouch end 290 30\ntouch begin 290 30\ntouch end 290 30\n"
                               "frames 1\nstate\nscreenshot " + Shot("pause.png") + "\nframes 300\nstate\n"
                               "touch begin 160 145\ntouch end 160 145\ntouch begin 160 145\ntouch end 160 145\n" +
                               ReportFrames(2400, kTryAgainShot, Shot("tryagain.png"));
    // The 900 frames, 15 s, outlast the win sequence and reach the second briefing. The pause
    // button and later Resume are each pressed twice in one gap, and the 300 frames between them
    // give a paused mission 5 s in which nothing may happen.
    const test::ProcessResult result = RunFull(script);
    const std::vector<Report> reports = test::Reports(result.out);
    ASSERT_GE(reports.size(), 4u);
    EXPECT_EQ(reports[0].line.rfind("state ReadyToStart stack=ReadyToStart mission=2 ", 0), 0u) << reports[0].line;
    // One Pause on the stack although its button was pressed twice.
    EXPECT_EQ(reports[1].line.rfind("state Pause stack=Pause,Playing ", 0), 0u) << reports[1].line;
    EXPECT_EQ(reports[2].line.rfind("state Pause stack=Pause,Playing ", 0), 0u) << reports[2].line;
    // The missiles must have stood still during the pause, so no life is lost.
    EXPECT_TRUE(reports[2].Has(" lives=3 ")) << reports[2].line;
    EXPECT_EQ(reports[3].line.rfind("state Playing stack=Playing ", 0), 0u) << reports[3].line;
    EXPECT_EQ(reports[1].Count("button \"Quit\" 40 320 240 50 enabled=1"), 1) << "pause over the live mission";
    EXPECT_TRUE(std::filesystem::exists(Shot("pause.png")));
    EXPECT_EQ(Count(result.out, "CSoundManager::Play(WarSounds22Mono.wav)"), 2);
    // Two missions were started, Drill One and Drill Two, so a third siren could come only from
    // the resume.
    EXPECT_EQ(Count(result.out, "CSoundManager::Play(flakwatch.wav)"), 2) << "no siren on resuming";

    // Index 3 is the first report after resuming; the three before it were taken at the briefing
    // and during the pause.
    const int lost = FirstShowing(reports, "text \"Try Again.\" 20 140 280 60", 3);
    ASSERT_GT(lost, 0);
    const int next = FirstOn(reports, "state ReadyToStart", static_cast<size_t>(lost));
    ASSERT_GT(next, 0);
    // About 6.9 s, the same wait as after a failed mission in Normal.
    EXPECT_NEAR(next - lost, 412, 1);
    // The script's four reports come first; the shot must show the message.
    EXPECT_LT(lost, kTryAgainShot + 4);
    EXPECT_GT(next, kTryAgainShot + 4);
    EXPECT_TRUE(std::filesystem::exists(Shot("tryagain.png")));
    // A lost training mission neither advances nor falls back to the first one.
    EXPECT_TRUE(reports[static_cast<size_t>(next)].Has(" mission=2 ")) << reports[static_cast<size_t>(next)].line;
    // The announcement carries Delay:30, while only about 922 frames, some 15 s, of play pass from
    // START to this briefing: 120 before the pause, about 390 to the loss and 412 after it. It
    // must be taken down, since it would not run out by itself.
    EXPECT_EQ(FirstShowing(reports, "STAY", static_cast<size_t>(next)), -1) << "no announcement left";
}

TEST_F(BriefingDriverTest, ALostNormalMissionEndsInGameOverWithAHighScore)
{
    ASSERT_FALSE(m_driver.empty());
    // Normal is locked on a fresh documents folder, so the unlock is saved before the driver
    // starts. Its folder has to be created here because the game has not run yet.
    CFlexFile options;
    options.SetValue("DifficultyUnlocked", std::string("1"));
    std::filesystem::create_directories(m_dir.File("docs/flakwatch"));
    ASSERT_TRUE(options.Save(m_dir.File("docs/flakwatch/options.flx")));
    // Play, Normal, START; hold the gun up from 3 s to 7 s, then let the missiles land.
    const std::string script = "frames 1\ntap 160 125\nframes 20\ntap 160 245\nframes 20\nstate\n"
                               "tap 160 247\nframes 180\ntouch begin 160 240\nframes 240\ntouch end 160 240\n" +
                               ReportFrames(1500, 1499, Shot("gameover.png")) +
                               kMainMenuPress + ReportFrames(5) + kMainMenuPress + ReportFrames(60);
    const test::ProcessResult result = RunFull(script);
    const std::vector<Report> reports = test::Reports(result.out);
    // One briefing report, 1500 during the mission and after it, then 5 and 60 after the two menu
    // presses: 1566.
    ASSERT_EQ(reports.size(), 1566u);
    EXPECT_EQ(reports[0].Count("text \"Raid\" 40 30 240 40"), 1) << reports[0].line;

    const int failed = FirstShowing(reports, "text \"Mission Failed.\" 20 140 280 60");
    ASSERT_GT(failed, 0);
    const int over = FirstOn(reports, "state GameOverState", static_cast<size_t>(failed));
    ASSERT_GT(over, 0);
    EXPECT_NEAR(over - failed, 412, 1);
    const Report& gameOver = reports[static_cast<size_t>(over)];
    // The slow time scale carries over to this screen, which stretches the fade timed further
    // down.
    EXPECT_TRUE(gameOver.Has(" timescale=0.700 ")) << gameOver.line;
    const std::string score = gameOver.Value("score");
    EXPECT_GT(std::atoi(score.c_str()), 0) << gameOver.line;
    // Getting over itself back means the text is there from the screen's first frame.
    EXPECT_EQ(FirstShowing(reports, "text \"Game Over\"", static_cast<size_t>(over)), over);
    EXPECT_EQ(FirstShowing(reports, "text \"" + score + "\"", static_cast<size_t>(over)), over);
    EXPECT_EQ(FirstShowing(reports, "text \"New High Score!\"", static_cast<size_t>(over)), over);
    // The layout is that of C's ctime: weekday, month, day padded with a space, time and year. Its
    // closing line break is reported as a backslash and an n, which the pattern matches literally.
    const std::regex date(R"(text "[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9][0-9] [0-9]{2}:[0-9]{2}:[0-9]{2} [0-9]{4}\\n")");
    EXPECT_TRUE(std::any_of(gameOver.windows.begin(), gameOver.windows.end(),
                            [&](const std::string& w) { return std::regex_search(w, date); }));
    // Report 0 is the briefing, so frame 1499, after which the shot is taken, is report 1500.
    EXPECT_EQ(reports[1500].line.rfind("state GameOverState ", 0), 0u) << "shot on the game-over screen";
    EXPECT_TRUE(std::filesystem::exists(Shot("gameover.png")));
    // The file must hold the very score shown on screen.
    EXPECT_EQ(OptionValue(m_dir.File("docs/flakwatch/highscores.flx"), "Scr_0_0_Score"), score);
    EXPECT_EQ(OptionValue(m_dir.File("docs/flakwatch/highscores.flx"), "Scr_0_0_Mission"), "0");

    // The presses land in the frames of reports 1501 and 1506; the second
    // restarts the 0.25 s fade-out, and the change follows it at 0.7.
    const int title = FirstOn(reports, "state TitleScreen", 1501);
    ASSERT_GT(title, 0);
    // At a time scale of 0.7 a 60th of a second counts as 0.0117 s, so 0.25 s takes 21.4 frames,
    // rounded up to 22. Counted from the first press the change would come five frames sooner,
    // outside the tolerance.
    EXPECT_NEAR(title - 1506, 22, 1);
    // Until the change the game-over screen must be alone on the stack, so neither press may have
    // opened anything over it.
    for (size_t i = 1501; i < static_cast<size_t>(title); ++i)
        EXPECT_EQ(reports[i].line.rfind("state GameOverState stack=GameOverState ", 0), 0u) << reports[i].line;
    // A second change would start the title's fade-in from black again.
    for (size_t i = static_cast<size_t>(title); i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].line.rfind("state TitleScreen stack=TitleScreen mission=1 ", 0), 0u) << reports[i].line;
        // The first title report has no title frame before it: the preceding one belongs to the
        // fade-out of the old screen.
        if (i > static_cast<size_t>(title)) {
            EXPECT_LE(std::atof(reports[i].Value("fade").c_str()),
                      std::atof(reports[i - 1].Value("fade").c_str()))
                << i << ": " << reports[i].line;
        }
    }
    // About 37 frames remain after the change, and the fade-in must have ended within them.
    EXPECT_EQ(reports.back().Value("fade"), "0.000") << reports.back().line;
}

TEST_F(BriefingDriverTest, QuittingFromPauseLeavesNothingOfTheMissionOverTheTitle)
{
    ASSERT_FALSE(m_driver.empty());
    // Win the first drill, START the second; at 2 s its typed message is up.
    const std::string script = std::string(kToTrainingBriefing) + kStartTwice + "frames 900\n" + kStartTwice +
                               "frames 120\nstate\n"
                               "tap 290 30\nframes 1\nstate\n"
                               "tap 160 245\nframes 1\nstate\n"
                               "frames 30\ntap 242 36\nframes 30\nstate\n"
                               "tap 160 345\nframes 1\nstate\nframes 30\nstate\n";
    // The taps open Pause, go on to its Options, leave those again and press Quit. Six states are
    // reported: playing, paused, options, paused again, and twice on the title.
    const std::vector<Report> reports = Run(script);
    ASSERT_EQ(reports.size(), 6u);
    EXPECT_EQ(reports[0].line.rfind("state Playing stack=Playing mission=2 ", 0), 0u) << reports[0].line;
    // The message and the score display must be up here, or their absence later would prove
    // nothing.
    EXPECT_EQ(reports[0].Count("text \"STAY\\nALERT\" 30 320 260 120"), 1) << reports[0].line;
    EXPECT_EQ(reports[0].Count("text \"0000000\" 2 0 160 20"), 1);
    EXPECT_EQ(reports[1].line.rfind("state Pause stack=Pause,Playing ", 0), 0u) << reports[1].line;
    EXPECT_EQ(reports[2].line.rfind("state OptionsState stack=OptionsState,Pause,Playing ", 0), 0u) << reports[2].line;
    EXPECT_EQ(reports[3].line.rfind("state Pause stack=Pause,Playing ", 0), 0u) << reports[3].line;
    // Closing the options must bring the pause buttons back, because the next tap needs Quit.
    EXPECT_EQ(reports[3].Count("button \"Quit\" 40 320 240 50 enabled=1"), 1);

    const std::vector<std::string> title{"sprite \"MenuBackground.png\" 0 0 320 480",
                                         "text \"Flakwatch!\" 0 30 320 160",
                                         "button \"Play\" 40 100 240 50 enabled=1",
                                         "button \"Instructions\" 40 180 240 50 enabled=1",
                                         "button \"Options\" 40 260 240 50 enabled=1",
                                         "button \"High Scores\" 40 340 240 50 enabled=1"};
    // The title is checked one frame after quitting and again 30 frames later, which also catches
    // a leftover that turns up late. The mission is back at 1 although Drill Two was running.
    for (size_t i = 4; i < reports.size(); ++i) {
        EXPECT_EQ(reports[i].line.rfind("state TitleScreen stack=TitleScreen mission=1 ", 0), 0u) << reports[i].line;
        EXPECT_EQ(reports[i].windows, title) << "no HUD or typed message left";
    }
}
