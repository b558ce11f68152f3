// A live mission end to end: the driver plays the real game headless from
// the title through the play menu and the briefing into "Playing", over a
// copy of the built resources with a level script of the test's own.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "Driver/DriverReports.h"
#include "Driver/Process.h"
#include "IPhoneGraphicsEngine/PngDecoder.h"
#include "support/TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Play (160,125), Training (160,145), START (160,247), each after its fade.
const char* const kIntoTheMission = "frames 30\ntap 160 125\nframes 40\ntap 160 145\nframes 40\ntap 160 247\nframes 40\n";

using test::Report;
using test::Reports;

// atoi reads the leading number and gives 0 for text that has none.
int Int(const Report& report, const std::string& key) { return std::atoi(report.Value(key).c_str()); }

// A window line that begins so.
bool Shows(const Report& report, const std::string& window)
{
    // Matching only the beginning lets a caller leave off the tail: naming just the sprite finds
    // it at any position, while adding the numbers pins it down.
    for (const std::string& w : report.windows)
        if (w.rfind(window, 0) == 0)
            return true;
    return false;
}

// Returns whole lines in output order, so two results can be compared to check sequence as well as
// content.
std::vector<std::string> LinesWith(const std::string& out, const std::string& piece)
{
    std::vector<std::string> found;
    std::istringstream lines(out);
    std::string line;
    while (std::getline(lines, line))
        if (line.find(piece) != std::string::npos)
            found.push_back(line);
    return found;
}

// Counts lines, not occurrences: a line that holds the piece twice still counts once.
int Count(const std::string& out, const std::string& piece) { return static_cast<int>(LinesWith(out, piece).size()); }

// Pixels that differ between two shots, all inside the rectangle?
struct Difference
{
    size_t pixels = 0;
    // A subset of pixels. Some pixels with none outside means that something changed, and only
    // within the rectangle.
    size_t outside = 0;
};

// Alpha is ignored. Positions are worked out from the width of a, so both shots must have the same
// size; the loop bound only keeps the reads within the shorter one.
Difference Compare(const DecodedPng& a, const DecodedPng& b, long x, long y, long w, long h)
{
    Difference d;
    for (size_t i = 0; i + 3 < a.rgba.size() && i + 3 < b.rgba.size(); i += 4) {
        if (a.rgba[i] == b.rgba[i] && a.rgba[i + 1] == b.rgba[i + 1] && a.rgba[i + 2] == b.rgba[i + 2])
            continue;
        ++d.pixels;
        const long px = static_cast<long>(i / 4 % a.width);
        const long py = static_cast<long>(i / 4 / a.width);
        // The right and bottom edges are exclusive: with x = 68 and w = 64, columns 68 to 131 are
        // inside and 132 is outside. The comparison adds 1 or 0.
        d.outside += px < x || px >= x + w || py < y || py >= y + h;
    }
    return d;
}

class PlayingDriverTest : public testing::Test
{
protected:
    // A resource folder that is the built one but for its level script.
    void UseLevels(const std::string& script)
    {
        // The level file must not be linked like the rest, because writing through the link would
        // overwrite the built resource. Creating a link that already exists throws, so a second
        // call in one test needs the "res" folder removed first.
        const fs::path data = m_dir.File("res");
        fs::create_directories(data);
        for (const fs::directory_entry& entry : fs::directory_iterator(FLAK_RESOURCE_DIR))
            if (entry.path().filename() != "levels0.txt")
                fs::create_symlink(entry.path(), data / entry.path().filename());
        ASSERT_TRUE(test::WriteFile((data / "levels0.txt").string(), script));
    }

    // Needs UseLevels first, which makes the "res" folder passed to the driver. It returns the
    // whole result rather than the reports, because the tests also search the output for sound and
    // collision lines.
    test::ProcessResult Run(const std::string& script)
    {
        EXPECT_TRUE(test::WriteFile(m_dir.File("script.txt"), script));
        // Removes what an earlier run saved, so that repeated runs in one test start alike.
        fs::remove_all(m_dir.File("xdg"));
        const test::ProcessResult result =
            test::RunProcess({m_driver, "--data", m_dir.File("res"), m_dir.File("script.txt")},
                             {{"XDG_DATA_HOME", m_dir.File("xdg")}}, m_dir.Path(), "", 240);
        EXPECT_TRUE(result.exited) << result.err;
        EXPECT_EQ(result.status, 0) << result.err;
        return result;
    }

    std::string Shot(const std::string& name) { return m_dir.File(name); }

    test::TempDir m_dir;
    std::string m_driver = test::BuiltExecutable("flakwatch-driver");
};

// Each "Level:" line opens a mission and the "Time:" lines below it are its events. The Win at 500
// is far off, so the mission is still going on when the tests look.
const char* const kQuiet = "Level:Quiet:Nothing comes.:sky.png:none\nTime:500|Type:Win\n"
                           "Level:Quiet too:Nothing comes.:sky.png:none\nTime:500|Type:Win\n";
const char* const kBomber = "Level:Bomber:One bomber.:sky.png:none\nTime:1|Type:SpawnBomber\nTime:500|Type:Win\n"
                            "Level:Quiet:Nothing comes.:sky.png:none\nTime:500|Type:Win\n";

TEST_F(PlayingDriverTest, StartOpensTheMissionWithItsHud)
{
    ASSERT_FALSE(m_driver.empty());
    UseLevels(kQuiet);
    // The seed comes first, so it is in force before any screen is opened.
    const test::ProcessResult result =
        Run(std::string("seed 3\n") + kIntoTheMission + "state\nscreenshot " + Shot("hud.png") + "\n");
    const std::vector<Report> reports = Reports(result.out);
    ASSERT_EQ(reports.size(), 1u) << result.out;
    const Report& playing = reports[0];
    EXPECT_EQ(playing.line.rfind("state Playing stack=Playing mission=1 ", 0), 0u) << playing.line;
    EXPECT_EQ(Int(playing, "lives"), 3);
    // Counted over the whole run, menus included, so starting the sound again on any screen would
    // fail here.
    EXPECT_EQ(Count(result.out, "CSoundManager::Play(flakwatch.wav)"), 1);
    EXPECT_TRUE(Shows(playing, "text \"0000000\" 2 0 160 20")) << result.out;
    EXPECT_TRUE(Shows(playing, "button \"\" 266 6 48 48 enabled=1"));
    // One icon for each of the three lives, 30 pixels apart from x = 0.
    EXPECT_TRUE(Shows(playing, "sprite \"icon_health.png\" 0 24 32 32"));
    EXPECT_TRUE(Shows(playing, "sprite \"icon_health.png\" 30 24 32 32"));
    EXPECT_TRUE(Shows(playing, "sprite \"icon_health.png\" 60 24 32 32"));
    EXPECT_FALSE(Shows(playing, "sprite \"target.png\"")) << "the crosshair waits for a finger";
    EXPECT_TRUE(DecodePngFile(Shot("hud.png")));
}

TEST_F(PlayingDriverTest, ATouchShowsTheCrosshairAndATapMissesOnce)
{
    ASSERT_FALSE(m_driver.empty());
    UseLevels(kQuiet);
    // The first shot is taken before the finger goes down, which leaves the crosshair as the only
    // expected change. The 20 frames after the release give the shot time to be counted as a miss.
    const test::ProcessResult result =
        Run(std::string("seed 3\n") + kIntoTheMission + "screenshot " + Shot("before.png") +
            "\ntouch begin 100 300\nframes 3\nscreenshot " + Shot("touch.png") +
            "\nstate\ntouch end 100 300\nframes 20\nstate\n");
    const std::vector<Report> reports = Reports(result.out);
    ASSERT_EQ(reports.size(), 2u) << result.out;
    // The 64 by 64 sprite is centred on the finger: 100 - 32 = 68 and 300 - 32 = 268.
    EXPECT_TRUE(Shows(reports[0], "sprite \"target.png\" 68 268 64 64")) << result.out;
    EXPECT_EQ(Int(reports[0], "misses"), 0);
    EXPECT_EQ(Int(reports[1], "misses"), 1);
    EXPECT_EQ(Int(reports[1], "hits"), 0);
    EXPECT_EQ(Count(result.out, "Collision with box"), 0);
    auto before = DecodePngFile(Shot("before.png"));
    auto touch = DecodePngFile(Shot("touch.png"));
    ASSERT_TRUE(before && touch);
    const Difference d = Compare(*before, *touch, 68, 268, 64, 64);
    EXPECT_GT(d.pixels, 0u) << "the crosshair shows";
    EXPECT_EQ(d.outside, 0u) << "nothing else changed";
}

TEST_F(PlayingDriverTest, HoldingOnABomberHitsItTheSameWayEveryRun)
{
    ASSERT_FALSE(m_driver.empty());
    UseLevels(kBomber);
    // The finger rests at (160,240), the middle of the 320 by 480 screen. The state is read before
    // the release, while the firing still goes on.
    const std::string script =
        std::string("seed 11\n") + kIntoTheMission + "touch begin 160 240\nseconds 8\nstate\ntouch end 160 240\n";
    const test::ProcessResult first = Run(script);
    const test::ProcessResult second = Run(script);
    const std::vector<Report> reports = Reports(first.out);
    ASSERT_EQ(reports.size(), 1u) << first.out;
    // Only a lower bound, since the point is that holding can hit at all; the exact numbers are
    // covered by comparing the two runs.
    EXPECT_GE(Int(reports[0], "hits"), 1) << reports[0].line;
    EXPECT_GE(Int(reports[0], "longest"), 1) << reports[0].line;
    EXPECT_GE(Count(first.out, "Collision with box Plane"), 1);
    const std::vector<Report> again = Reports(second.out);
    ASSERT_EQ(again.size(), 1u);
    // The whole line is compared, so every value in it has to repeat, not just the hits. The
    // collision lines must also agree in number and order.
    EXPECT_EQ(again[0].line, reports[0].line);
    EXPECT_EQ(LinesWith(second.out, "Collision with box"), LinesWith(first.out, "Collision with box"));
}

TEST_F(PlayingDriverTest, ATiltedViewShootsPastTheBomber)
{
    ASSERT_FALSE(m_driver.empty());
    UseLevels(kBomber);
    // The tilt is set before the menus, so it already holds when the mission opens. Apart from it,
    // seed, level and touch are those of the test that hits the bomber.
    const test::ProcessResult result =
        Run(std::string("seed 11\ntilt 0.34 0 -0.94\n") + kIntoTheMission +
            "touch begin 160 240\nseconds 8\nstate\ntouch end 160 240\n");
    const std::vector<Report> reports = Reports(result.out);
    ASSERT_EQ(reports.size(), 1u) << result.out;
    const std::string aim = reports[0].Value("aim");
    float x = 0, y = 0, z = 0;
    ASSERT_EQ(std::sscanf(aim.c_str(), "%f,%f,%f", &x, &y, &z), 3) << aim;
    // The given tilt is about 20 degrees (0.34 / 0.94 is roughly tan 20), and the view turns by
    // twice that. An aim of length 5 at 40 degrees from the y axis has about 3.21 across and 3.83
    // along y.
    const float s = 5.0f * std::sin(40.0f * 3.14159265f / 180.0f);
    const float c = 5.0f * std::cos(40.0f * 3.14159265f / 180.0f);
    // Adding the absolute values accepts a turn along either axis and in either direction. A
    // diagonal one would fail, as its parts add up to about 4.55.
    EXPECT_NEAR(std::fabs(x) + std::fabs(z), s, 0.05f) << aim;
    EXPECT_NEAR(y, c, 0.05f) << aim;
    EXPECT_EQ(Int(reports[0], "hits"), 0) << reports[0].line;
    // Zero hits would also be true if nothing had been fired; the misses show that the shots were
    // there and went past.
    EXPECT_GE(Int(reports[0], "misses"), 30) << reports[0].line;
}

TEST_F(PlayingDriverTest, AnAnnouncementTypesOutAndGoes)
{
    ASSERT_FALSE(m_driver.empty());
    // The ^ in the text stands for a line break, and Delay is how many seconds the message stays.
    UseLevels("Level:Words:A message.:sky.png:none\nTime:1|Type:AnnounceString|Delay:3|Text:HELLO^WORLD\n"
              "Time:500|Type:Win\nLevel:Quiet:Nothing comes.:sky.png:none\nTime:500|Type:Win\n");
    std::string script = std::string("seed 3\n") + kIntoTheMission + "screenshot " + Shot("before.png") + "\n";
    // A report after every single frame makes the index in reports a frame count, which the timing
    // below relies on.
    for (int frame = 0; frame < 300; ++frame) {
        script += "frames 1\nstate\n";
        if (frame == 120)
            script += "screenshot " + Shot("message.png") + "\n";
    }
    const test::ProcessResult result = Run(script);
    const std::vector<Report> reports = Reports(result.out);
    ASSERT_EQ(reports.size(), 300u);

    std::vector<std::string> texts;  // each distinct text in turn
    int first = -1;
    int last = -1;
    for (int i = 0; i < static_cast<int>(reports.size()); ++i) {
        for (const std::string& window : reports[static_cast<size_t>(i)].windows) {
            // Keeps only texts in the message's rectangle, so the score and other texts do not mix
            // in.
            if (window.rfind("text \"", 0) != 0 || window.find(" 30 320 260 120") == std::string::npos)
                continue;
            // 6 is the length of the opening, text and quote. For "HE" the closing quote is at 8,
            // so 8 - 6 = 2 characters are taken.
            const std::string text = window.substr(6, window.find("\" 30 320") - 6);
            // A text that stays for several frames is noted once, which leaves the order of the
            // typing steps without their lengths.
            if (texts.empty() || texts.back() != text)
                texts.push_back(text);
            if (first < 0)
                first = i;
            last = i;
        }
    }
    // One character is added per step, and the line break takes a step of its own before the W.
    const std::vector<std::string> expected = {"H",         "HE",         "HEL",         "HELL",
                                               "HELLO",     "HELLO\\n",   "HELLO\\nW",   "HELLO\\nWO",
                                               "HELLO\\nWOR", "HELLO\\nWORL", "HELLO\\nWORLD"};
    EXPECT_EQ(texts, expected);
    ASSERT_GE(first, 0);
    // Both ends count, hence the + 1: frames 50 to 229 would be 180.
    EXPECT_NEAR(last - first + 1, 180, 1) << "3 s at 60 frames a second";
    EXPECT_LT(last, 299) << "gone before the end";

    auto before = DecodePngFile(Shot("before.png"));
    auto message = DecodePngFile(Shot("message.png"));
    ASSERT_TRUE(before && message);
    // The rectangle reaches 2 pixels beyond the text's 260 by 120 on the right and at the bottom,
    // so changes there still count as part of the message.
    const Difference d = Compare(*before, *message, 30, 320, 262, 122);
    EXPECT_GT(d.pixels, 0u) << "the message shows";
    EXPECT_EQ(d.outside, 0u);
}

}  // namespace

// A script with no missions still lets the player through the menus; the
// mission request then goes back to the title instead of stopping the game.
TEST_F(PlayingDriverTest, WithoutMissionsStartGoesBackToTheTitle)
{
    ASSERT_FALSE(m_driver.empty());
    // Three ways to have no mission: an empty file, a comment alone, and an event with no "Level:"
    // line above it.
    for (const char* script : {"", "# nothing here\n", "Time:1|Type:SpawnICBM\n"}) {
        // The links of the round before must go first. remove_all deletes the links themselves,
        // not the resources they point to.
        fs::remove_all(m_dir.File("res"));
        UseLevels(script);
        const test::ProcessResult result = Run(std::string(kIntoTheMission) + "state\n");
        // Exactly one line each: the failed request is made once and not repeated in the frames
        // that follow.
        EXPECT_EQ(Count(result.out, "the game has no missions"), 1) << script << result.out;
        EXPECT_EQ(Count(result.out, "No level for mission 1"), 1) << script << result.out;
        const std::vector<Report> reports = Reports(result.out);
        ASSERT_EQ(reports.size(), 1u) << result.out;
        // The stack holds the title alone, so neither the play menu nor the briefing is left below
        // it.
        EXPECT_EQ(reports[0].line.rfind("state TitleScreen stack=TitleScreen mission=1 ", 0), 0u) << reports[0].line;
    }
}
