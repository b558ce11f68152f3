// The options, high-score and developer screens played through the driver:
// what the report shows and what lands in the player's files.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "Driver/Process.h"
#include "Utility/FlexFile.h"
#include "support/TestSupport.h"

namespace {

bool Contains(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// Counts matches that do not overlap. The piece must not be empty, or the search would stay at the
// same place for ever.
size_t CountOf(const std::string& text, const std::string& piece)
{
    size_t count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + piece.size()))
        ++count;
    return count;
}

// One `state` report: its first line and the window lines under it.
struct Report
{
    std::string line;
    std::vector<std::string> windows;

    // The second word of the line: "state TitleScreen stack=..." gives "TitleScreen".
    std::string Screen() const
    {
        std::istringstream words(line);
        std::string state, name;
        words >> state >> name;
        return name;
    }
    // The value of key=..., or "<none>".
    std::string Key(const std::string& key) const
    {
        std::istringstream words(line);
        std::string word;
        // The word has to begin with the key and its equals sign, so "tilt" finds "tilt=0.5" but
        // not "rawtilt=0.5". Values end at the first space, which is why the stack is listed with
        // commas.
        while (words >> word)
            if (word.rfind(key + "=", 0) == 0)
                return word.substr(key.size() + 1);
        return "<none>";
    }
    // Window lines that start with the prefix (after the indent).
    std::vector<std::string> Windows(const std::string& prefix) const
    {
        std::vector<std::string> found;
        for (const std::string& window : windows)
            if (window.rfind(prefix, 0) == 0)
                found.push_back(window);
        return found;
    }
    // Compares the whole line, position and flags included, where Windows() compares the
    // beginning.
    bool HasWindow(const std::string& text) const
    {
        return std::find(windows.begin(), windows.end(), text) != windows.end();
    }
};

// Splits the driver's output into reports, in the order they were printed. A line starting with
// "state " opens a report and the indented lines directly under it become its windows.
std::vector<Report> Reports(const std::string& out)
{
    std::vector<Report> reports;
    std::istringstream lines(out);
    std::string line;
    bool inBlock = false;
    while (std::getline(lines, line)) {
        if (line.rfind("state ", 0) == 0) {
            reports.push_back({line, {}});
            inBlock = true;
        } else if (inBlock && line.rfind("  ", 0) == 0) {
            // Drops the two spaces of indent, so the tests can write window lines without them.
            reports.back().windows.push_back(line.substr(2));
        } else {
            // Another kind of line closes the report; indented log text further down is then not
            // taken for a window.
            inBlock = false;
        }
    }
    return reports;
}

using HighScore = std::tuple<int, std::string>;

// Gives each test its own data folder. The launches within one test share it, so a second Run
// starts from the files that the first one left.
class SettingsScreensTest : public testing::Test
{
protected:
    SettingsScreensTest() { std::filesystem::create_directories(Docs()); }

    std::string Docs() const { return dir.File("data") + "/flakwatch"; }
    std::string DocFile(const std::string& name) const { return Docs() + "/" + name; }

    // Plays a script to the end and fails the test if the driver does not exit with status 0. The
    // options go before the script's path: {"--data", data} gives driver, --data, the folder, then
    // script.txt.
    test::ProcessResult Run(const std::string& script, const std::vector<std::string>& options = {})
    {
        EXPECT_TRUE(test::WriteFile(dir.File("script.txt"), script));
        std::vector<std::string> argv{driver};
        argv.insert(argv.end(), options.begin(), options.end());
        argv.push_back(dir.File("script.txt"));
        test::ProcessResult result = test::RunProcess(argv, {{"XDG_DATA_HOME", dir.File("data")}}, dir.Path());
        EXPECT_TRUE(result.exited) << result.err;
        EXPECT_EQ(result.status, 0) << result.err;
        return result;
    }

    // Stores exactly four keys; the developer menu test counts them afterwards to see that none
    // was added.
    void WriteOptions(const std::string& tilt)
    {
        CFlexFile file;
        file.SetValue("TiltSensitivity", tilt);
        file.SetValue("SoundEnabled", std::string("1"));
        file.SetValue("VibrationEnabled", std::string("1"));
        file.SetValue("DifficultyUnlocked", std::string("0"));
        ASSERT_TRUE(file.Save(DocFile("options.flx")));
    }

    // Writes two tables of three places each, numbered from 0 in the key names. One normal score
    // of 900 gives Scr_0_0_Score=900, while Scr_0_1_Score and the other free places get "0" and an
    // empty date. Entries past the third are ignored.
    void WriteScores(const std::vector<HighScore>& normal, const std::vector<HighScore>& hard)
    {
        CFlexFile file;
        const std::vector<HighScore>* tables[] = {&normal, &hard};
        for (int d = 0; d < 2; ++d) {
            for (int e = 0; e < 3; ++e) {
                const bool used = e < static_cast<int>(tables[d]->size());
                const std::string prefix = "Scr_" + std::to_string(d) + "_" + std::to_string(e) + "_";
                file.SetValue(prefix + "Score", used ? std::to_string(std::get<0>((*tables[d])[e])) : "0");
                file.SetValue(prefix + "Date", used ? std::get<1>((*tables[d])[e]) : "");
                file.SetValue(prefix + "Mission", std::string(used ? "2" : "0"));
            }
        }
        ASSERT_TRUE(file.Save(DocFile("highscores.flx")));
    }

    // Reads one stored value back from a player's file. "<missing>" remains when the file cannot
    // be loaded, which keeps that case apart from a stored empty string.
    std::string Value(const std::string& name, const std::string& key)
    {
        CFlexFile file;
        std::string value = "<missing>";
        if (file.Load(DocFile(name)))
            file.GetValue(key, value);
        return value;
    }

    test::TempDir dir;
    std::string driver = test::BuiltExecutable("flakwatch-driver");
};

// Taps at the centres of the title's and the options screen's buttons.
const char* const kToOptions = "frames 1\ntap 160 285\nframes 16\n";
const char* const kToHighScores = "frames 1\ntap 160 365\nframes 16\n";
// These are plain character pointers, so one side of a + has to be a std::string; that is why the
// tests wrap the first piece of a script.
const char* const kBack = "tap 242 36\nframes 16\n";

}  // namespace

TEST_F(SettingsScreensTest, EnteringShowsTheStoredTiltAndLeavingWritesIt)
{
    WriteOptions("0.53");
    const test::ProcessResult result = Run(std::string(kToOptions) + "state\n" + kBack + "state\n");
    EXPECT_TRUE(Contains(result.out, "SetSliderPos 0.53\n")) << result.out;
    EXPECT_TRUE(Contains(result.out, "Sending slider pos 0.53\n")) << result.out;
    const std::vector<Report> reports = Reports(result.out);
    ASSERT_EQ(reports.size(), 2u) << result.out;
    EXPECT_EQ(reports[0].Screen(), "OptionsState");
    EXPECT_EQ(reports[0].Key("stack"), "OptionsState,TitleScreen");
    // The tilt is a float, and the one nearest to 0.53 prints as 0.529999971 with nine decimals.
    // Leaving the screen stores that same text in place of the "0.53" written above.
    EXPECT_EQ(reports[0].Key("tilt"), "0.529999971");
    // The thumb positions expected in these tests fit 54 + 212 * tilt: 0.53 gives 166.36, shown as
    // 166.4, while 0.5 gives 160.0 and 1 gives 266.0.
    EXPECT_TRUE(reports[0].HasWindow("slider 40 110 240 32 thumb=166.4")) << result.out;
    EXPECT_EQ(reports[0].Windows("toggle "),
              (std::vector<std::string>{"toggle 40 184 240 32 left=1", "toggle 40 262 240 32 left=1"}));
    EXPECT_TRUE(reports[0].HasWindow("text \"Tilt Sensitivity\" 40 78 256 32"));
    // A toggle is two buttons of half its width: 240 splits into 120 from x 40 and 120 from x 160.
    EXPECT_TRUE(reports[0].HasWindow("button \"On\" 40 184 120 32 enabled=1"));
    EXPECT_TRUE(reports[0].HasWindow("button \"Off\" 160 262 120 32 enabled=1"));
    EXPECT_TRUE(reports[0].HasWindow("button \"Clear Scores\" 40 386 240 50 enabled=1"));
    EXPECT_EQ(reports[1].Screen(), "TitleScreen");
    EXPECT_EQ(Value("options.flx", "TiltSensitivity"), "0.529999971");
}

TEST_F(SettingsScreensTest, DraggingPastTheEndsStoresOneAndZero)
{
    // The slider covers x 40 to 280 and y 110 to 142. The touch begins at its centre and ends at x
    // 400, beyond the slider and the 320 wide screen, so the value has to be held at 1.
    const std::string drag = "touch begin 160 126\ntouch move 400 126\ntouch end 400 126\nframes 1\n";
    Run(std::string(kToOptions) + drag + kBack);
    EXPECT_EQ(Value("options.flx", "TiltSensitivity"), "1.000000000");
    // The next launch starts with it.
    const std::string dragLeft = "touch begin 160 126\ntouch move 0 126\ntouch end 0 126\nframes 1\n";
    // The report comes before the drag, so it shows the value loaded from the first run's file.
    const test::ProcessResult again = Run(std::string(kToOptions) + "state\n" + dragLeft + kBack);
    const std::vector<Report> reports = Reports(again.out);
    ASSERT_EQ(reports.size(), 1u) << again.out;
    EXPECT_EQ(reports[0].Key("tilt"), "1.000000000");
    EXPECT_TRUE(reports[0].HasWindow("slider 40 110 240 32 thumb=266.0")) << again.out;
    EXPECT_EQ(Value("options.flx", "TiltSensitivity"), "0.000000000");
}

TEST_F(SettingsScreensTest, SoundOffThenDefaults)
{
    // 0.2 differs from the default of 0.5, so the Defaults tap has a visible change to make.
    WriteOptions("0.2");
    const test::ProcessResult result =
        Run(std::string(kToOptions) + "state\ntap 220 200\nframes 1\nstate\ntap 160 341\nframes 1\nstate\n");
    const std::vector<Report> reports = Reports(result.out);
    ASSERT_EQ(reports.size(), 3u) << result.out;
    EXPECT_EQ(reports[1].Key("sound"), "0");
    EXPECT_TRUE(reports[1].HasWindow("toggle 40 184 240 32 left=0")) << result.out;
    // The Off tap plays its press sound only; the Defaults tap its release only.
    const size_t afterFirst = result.out.find(reports[0].line);
    // The report lines serve as marks in the log. They can be told apart because sound differs
    // between the first two and tilt between the first and the third.
    const size_t atSecond = result.out.find(reports[1].line);
    const size_t atThird = result.out.find(reports[2].line);
    const std::string sound = "CSoundManager::AddInstance adding a sound instance.";
    // One instance between two neighbouring reports means that the tap made a single sound: a
    // press and a release that both played would give 2.
    EXPECT_EQ(CountOf(result.out.substr(afterFirst, atSecond - afterFirst), sound), 1u);
    EXPECT_EQ(CountOf(result.out.substr(atSecond, atThird - atSecond), sound), 1u);
    // Searching from the second report on keeps a slider line printed earlier from passing for
    // this one.
    EXPECT_TRUE(Contains(result.out.substr(atSecond), "SetSliderPos 0.50\n"));
    EXPECT_EQ(reports[2].Key("sound"), "1");
    EXPECT_EQ(reports[2].Key("tilt"), "0.500000000");
    EXPECT_EQ(reports[2].Windows("toggle "),
              (std::vector<std::string>{"toggle 40 184 240 32 left=1", "toggle 40 262 240 32 left=1"}));
    EXPECT_TRUE(reports[2].HasWindow("slider 40 110 240 32 thumb=160.0")) << result.out;
}

// Opens the confirm box twice, answering No in the first run and Yes in the second. The taps hit
// the button centres: No covers y 380 to 430, so 405, and Yes covers 300 to 350, so 325.
TEST_F(SettingsScreensTest, ClearScoresAsksFirst)
{
    WriteScores({{900, "Sat Dec 19 15:00:00 2026\n"}}, {});
    // Kept as raw bytes, so that after No the file must be identical and not merely hold the same
    // scores.
    const std::string before = test::ReadFile(DocFile("highscores.flx"));
    const std::string box = dir.File("confirm.png");
    test::ProcessResult result =
        Run(std::string(kToOptions) + "tap 160 411\nframes 2\nstate\nscreenshot " + box + "\ntap 160 405\nframes 1\nstate\n");
    std::vector<Report> reports = Reports(result.out);
    ASSERT_EQ(reports.size(), 2u) << result.out;
    EXPECT_TRUE(reports[0].HasWindow("box \"Confirm\"")) << result.out;
    EXPECT_TRUE(reports[0].HasWindow("text \"Confirm\" 0 40 320 120"));
    EXPECT_TRUE(reports[0].HasWindow("text \"Do you really want to clear the high score list?\" 30 120 260 240"));
    EXPECT_TRUE(reports[0].HasWindow("button \"Yes\" 40 300 240 50 enabled=1"));
    EXPECT_TRUE(reports[0].HasWindow("button \"No\" 40 380 240 50 enabled=1"));
    EXPECT_FALSE(reports[1].HasWindow("box \"Confirm\""));
    EXPECT_EQ(test::ReadFile(DocFile("highscores.flx")), before);

    // The first run left the score in place, so this one starts from the same table.
    result = Run(std::string(kToOptions) + "tap 160 411\nframes 2\ntap 160 325\nframes 1\nstate\n");
    // A cleared place holds the same "0" and empty date that WriteScores gives an unused one.
    EXPECT_EQ(Value("highscores.flx", "Scr_0_0_Score"), "0");
    EXPECT_EQ(Value("highscores.flx", "Scr_0_0_Date"), "");
}

// Leaves the options screen while the confirm box is open; neither may remain.
// ClearScoresAsksFirst shows that the same tap does open the box.
TEST_F(SettingsScreensTest, BackTakesTheBoxAlong)
{
    const test::ProcessResult result = Run(std::string(kToOptions) + "tap 160 411\nframes 2\n" + kBack + "state\n");
    const std::vector<Report> reports = Reports(result.out);
    ASSERT_EQ(reports.size(), 1u) << result.out;
    EXPECT_EQ(reports[0].Screen(), "TitleScreen");
    // The script's one report comes after Back, so the box's windows must not show up in the
    // output at all.
    EXPECT_FALSE(Contains(result.out, "\"Confirm\"")) << result.out;
}

TEST_F(SettingsScreensTest, HighScoresShowEitherTable)
{
    WriteScores({{900, "Sat Dec 19 15:00:00 2026\n"}, {500, "Fri Dec 18 09:12:44 2026\n"}},
                {{700, "Thu Dec 17 21:05:13 2026\n"}});
    // The tap at 163 52 falls in the right half of the toggle, which runs from x 121 to 206, and
    // switches to the second table.
    const test::ProcessResult result = Run(std::string(kToHighScores) + "state\ntap 163 52\nframes 1\nstate\n" +
                                           kBack + "state\n" + kToHighScores + "state\n");
    const std::vector<Report> reports = Reports(result.out);
    ASSERT_EQ(reports.size(), 4u) << result.out;
    EXPECT_EQ(reports[0].Screen(), "HighScoresState");
    // Two scores give two tags, 125 apart; the unused third place draws none.
    EXPECT_EQ(reports[0].Windows("sprite \"DogTag.png\""),
              (std::vector<std::string>{"sprite \"DogTag.png\" 30 76 260 120", "sprite \"DogTag.png\" 30 201 260 120"}));
    EXPECT_TRUE(reports[0].HasWindow("text \"900\" 40 96 240 60")) << result.out;
    // The stored date ends in a newline, which the report prints as a backslash and n, so the
    // window still takes one line.
    EXPECT_TRUE(reports[0].HasWindow("text \"Sat Dec 19 15:00:00 2026\\n\" 60 126 200 25")) << result.out;
    EXPECT_TRUE(reports[0].HasWindow("toggle 36 36 170 32 left=1"));

    EXPECT_EQ(reports[1].Windows("sprite \"DogTag.png\""),
              (std::vector<std::string>{"sprite \"DogTag.png\" 30 76 260 120"}));
    EXPECT_TRUE(reports[1].HasWindow("text \"700\" 40 96 240 60")) << result.out;
    EXPECT_TRUE(reports[1].HasWindow("toggle 36 36 170 32 left=0"));
    EXPECT_EQ(reports[2].Screen(), "TitleScreen");
    EXPECT_EQ(reports[2].Key("stack"), "TitleScreen");
    EXPECT_EQ(reports[3].Windows("sprite \"DogTag.png\"").size(), 2u);
    // Opened again, the screen shows the first table, not the one chosen before leaving.
    EXPECT_TRUE(reports[3].HasWindow("toggle 36 36 170 32 left=1"));
}

TEST_F(SettingsScreensTest, ALongDateWithHighBytesIsDrawnSafely)
{
    // Every third byte is 0x80 or above and the rest are letters, so the text starts 0x80 b c 0x83
    // e f 0x86 and is not valid UTF-8.
    std::string date;
    for (int i = 0; i < 1000; ++i)
        date += static_cast<char>(i % 3 == 0 ? 0x80 + i % 128 : 'a' + i % 26);
    WriteScores({{900, date}}, {});
    const std::string shot = dir.File("long.png");
    // The screenshot makes the driver draw the text as well as report it.
    const test::ProcessResult result = Run(std::string(kToHighScores) + "state\nscreenshot " + shot + "\n");
    const std::vector<Report> reports = Reports(result.out);
    ASSERT_EQ(reports.size(), 1u) << result.err;
    EXPECT_EQ(reports[0].Windows("text \"900\"").size(), 1u);
    // Shown as stored: every byte, escaped in the report.
    const std::vector<std::string> dates = reports[0].Windows("text \"\\x80bc\\x83ef\\x86");
    ASSERT_EQ(dates.size(), 1u) << result.out;
    // None of the 1000 bytes may be cut off. With four characters for each of the 334 high bytes,
    // the date alone takes 2002.
    EXPECT_GT(dates[0].size(), 1000u);
    // A build with AddressSanitizer puts its name in the error report it writes to standard error.
    EXPECT_FALSE(Contains(result.err, "AddressSanitizer")) << result.err;
    EXPECT_FALSE(test::ReadFile(shot).empty());
}

TEST_F(SettingsScreensTest, DeveloperMenuLaysOutTheMissionsAndJumps)
{
    // A resource folder of its own with a five-mission script.
    const std::string data = dir.File("res");
    // The whole folder is copied so that the driver finds its other resources there and the real
    // level script stays as it is.
    std::filesystem::copy(FLAK_RESOURCE_DIR, data, std::filesystem::copy_options::recursive);
    std::string levels;
    for (int i = 1; i <= 5; ++i)
        levels += "Level:Mission " + std::to_string(i) + ":Text:sky.png:none\nTime:60|Type:Win\n";
    ASSERT_TRUE(test::WriteFile(data + "/levels0.txt", levels));
    WriteOptions("0.5");

    // The first tap hits the left half of the God Mode toggle, x 40 to 165, and the second the
    // centre of Level1, which covers 173 to 301 by 130 to 180.
    const test::ProcessResult result =
        Run("frames 1\npush CheatState\nframes 16\nstate\ntap 102 86\nframes 1\nstate\ntap 237 155\nframes 1\nstate\n",
            {"--data", data});
    const std::vector<Report> reports = Reports(result.out);
    ASSERT_EQ(reports.size(), 3u) << result.out;
    EXPECT_EQ(reports[0].Screen(), "CheatState");
    EXPECT_EQ(reports[0].Key("god"), "0");
    // Five missions must give five buttons in total: two for training and three for levels.
    EXPECT_EQ(reports[0].Windows("button \"Training").size() + reports[0].Windows("button \"Level").size(), 5u);
    // Training is the left column at x 40 and the levels the right one at x 173, with rows 52
    // apart: 130, 182, 234.
    for (const char* line : {"button \"Training1\" 40 130 128 50 enabled=1", "button \"Training2\" 40 182 128 50 enabled=1",
                             "button \"Level1\" 173 130 128 50 enabled=1", "button \"Level2\" 173 182 128 50 enabled=1",
                             "button \"Level3\" 173 234 128 50 enabled=1", "text \"God Mode\" 40 38 250 32",
                             "toggle 40 70 250 32 left=0"})
        EXPECT_TRUE(reports[0].HasWindow(line)) << line << "\n" << result.out;
    EXPECT_EQ(reports[1].Key("god"), "1");
    // Level1 is mission 3, and its briefing opens at the next frame.
    EXPECT_EQ(reports[2].Key("mission"), "3");
    EXPECT_EQ(reports[2].Screen(), "ReadyToStart");
    // The jump leaves neither the menu nor the title screen under the briefing.
    EXPECT_EQ(reports[2].Key("stack"), "ReadyToStart");
    EXPECT_EQ(Value("options.flx", "GodMode"), "<missing>");
    CFlexFile file;
    ASSERT_TRUE(file.Load(DocFile("options.flx")));
    // Still the four keys of WriteOptions, so god mode was not saved under another name either.
    EXPECT_EQ(file.Values().size(), 4u);
}

TEST_F(SettingsScreensTest, OverPauseOptionsAppearAtOnceAndPopBack)
{
    // Title: Play, then Training; once the briefing is clear, the pause
    // screen over it.
    const test::ProcessResult result =
        Run("frames 1\ntap 160 125\nframes 20\ntap 160 145\nframes 40\npush Pause\nframes 1\n"
            "tap 160 245\nframes 1\nstate\ntap 220 200\nframes 1\nstate\n" +
            std::string(kBack) + "state\n");
    const std::vector<Report> reports = Reports(result.out);
    ASSERT_EQ(reports.size(), 3u) << result.out;
    EXPECT_EQ(reports[0].Screen(), "OptionsState");
    EXPECT_EQ(reports[0].Key("stack"), "OptionsState,Pause,ReadyToStart");
    // One frame after the tap there is no fade left, while the scripts that come from the title
    // run 16 frames first.
    EXPECT_EQ(reports[0].Key("fade"), "0.000");
    EXPECT_EQ(reports[1].Key("sound"), "0");
    EXPECT_EQ(reports[2].Screen(), "Pause");
    // Back removes the options screen alone; the pause screen and the briefing under it stay.
    EXPECT_EQ(reports[2].Key("stack"), "Pause,ReadyToStart");
    // This test writes no options file beforehand, so the value comes from the driver's own save.
    EXPECT_EQ(Value("options.flx", "SoundEnabled"), "0");
}
