/*
 * Runs the built programs as child processes on a private data folder and checks what becomes of
 * save.dat there. A test plants a save, plays a script through the driver or signals the game,
 * then reads the report on standard output and parses the file that is left. The fixture creates
 * the documents folder before the test body runs, so files can be planted before the first launch.
 * A missing executable leaves an empty path, which the tests check before they start a child.
 */
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>

#include <string>

#include "Driver/Process.h"
#include "Game/SavedGame.h"
#include "Utility/FlexFile.h"
#include "support/TestSupport.h"

namespace {

bool Contains(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

// Steps on by one character, so overlapping matches count too.
int Count(const std::string& text, const std::string& piece)
{
    int count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++count;
    return count;
}

// The resumable game of the fixtures: difficulty 1, mission 5, score 12345.
std::string Fixture()
{
    SavedGameRecord record;
    record.m_difficulty = 1;
    record.m_curMission = 5;
    record.m_score = 12345;
    record.m_pointsPerKill = 100;
    record.m_streakBonus = 10;
    record.m_lives = 2;
    record.m_damageCooldown = 1.0f;
    record.m_damageCooldownLeft = 0.25f;
    // Non-zero counters let the quit test tell a restarted count from a kept one.
    record.m_hits = 7;
    record.m_misses = 3;
    record.m_streak = 2;
    record.m_longestStreak = 4;
    std::string bytes;
    std::string reason;
    // The ASSERT macros return void and cannot be used in a function that returns a value, hence
    // EXPECT.
    EXPECT_TRUE(FormatSavedGame(record, bytes, reason)) << reason;
    return bytes;
}

// The game's documents folder under a private data home.
class SavedGameRunTest : public testing::Test
{
protected:
    SavedGameRunTest()
    {
        // mkdir makes one level at a time, so the data home has to come before the folder inside
        // it.
        mkdir(dir.File("data").c_str(), 0700);
        mkdir(Docs().c_str(), 0700);
    }

    std::string Docs() const { return dir.File("data") + "/flakwatch"; }
    std::string SavePath() const { return Docs() + "/save.dat"; }
    void WriteSave(const std::string& bytes) { ASSERT_TRUE(test::WriteFile(SavePath(), bytes)); }
    bool SaveExists() const
    {
        struct stat info;
        return stat(SavePath().c_str(), &info) == 0;
    }

    test::ProcessResult RunScript(const std::string& script)
    {
        EXPECT_TRUE(test::WriteFile(dir.File("script.txt"), script));
        // The child's output files lie in the same temporary folder and are truncated at the next
        // run, so the result carries their text.
        const test::ProcessResult result =
            test::RunProcess({driver, dir.File("script.txt")}, {{"XDG_DATA_HOME", dir.File("data")}}, dir.Path());
        EXPECT_TRUE(result.exited) << result.err;
        EXPECT_EQ(result.status, 0) << result.err;
        return result;
    }

    void ExpectTheFixturesGame(const std::string& what)
    {
        const SavedGameParse parsed = ParseSavedGame(test::ReadFile(SavePath()));
        // A failed ASSERT leaves this helper but not the calling test; it guards the reads of the
        // record below.
        ASSERT_TRUE(parsed.record) << what << ": " << parsed.reason;
        EXPECT_EQ(parsed.record->m_difficulty, 1) << what;
        EXPECT_EQ(parsed.record->m_curMission, 5) << what;
        EXPECT_EQ(parsed.record->m_score, 12345) << what;
    }

    test::TempDir dir;
    std::string driver = test::BuiltExecutable("flakwatch-driver");
};

}  // namespace

TEST_F(SavedGameRunTest, NoFileLaunchesAndQuitsWithoutOne)
{
    ASSERT_FALSE(driver.empty());
    const test::ProcessResult result = RunScript("frames 1\nstate\nquit\n");
    // The leading newline ties the match to the start of a line.
    EXPECT_TRUE(Contains(result.out, "\nstate TitleScreen ")) << result.out;
    EXPECT_FALSE(SaveExists());
    const size_t dataPath = result.out.find("DataPath:");
    ASSERT_NE(dataPath, std::string::npos) << result.out;
    EXPECT_LT(dataPath, result.out.find("Initializing accel\n")) << result.out;
}

TEST_F(SavedGameRunTest, AResumedGameKeepsItsCountersThroughQuit)
{
    ASSERT_FALSE(driver.empty());
    WriteSave(Fixture());
    const test::ProcessResult result = RunScript("frames 1\nstate\nquit\n");
    EXPECT_FALSE(Contains(result.out, "Saved game rejected")) << result.out;
    EXPECT_TRUE(Contains(result.out, "\nstate ReadyToStart ")) << result.out;
    // The spaces at both ends make the values match whole: score=123450 would not pass.
    EXPECT_TRUE(Contains(result.out, " mission=5 difficulty=1 score=12345 ")) << result.out;
    ExpectTheFixturesGame("after a resumed run");
}

TEST_F(SavedGameRunTest, QuitRightAfterTheLaunchKeepsTheSavedMission)
{
    ASSERT_FALSE(driver.empty());
    WriteSave(Fixture());
    // The launch draws one frame, which opens the mission's briefing: the
    // briefing starts the hit, miss and streak counters again.
    RunScript("quit\n");
    ExpectTheFixturesGame("after a quit at once");
    const SavedGameParse parsed = ParseSavedGame(test::ReadFile(SavePath()));
    // Checked again because a failure inside ExpectTheFixturesGame does not stop this test.
    ASSERT_TRUE(parsed.record) << parsed.reason;
    EXPECT_EQ(parsed.record->m_hits, 0);
    EXPECT_EQ(parsed.record->m_misses, 0);
    EXPECT_EQ(parsed.record->m_streak, 0);
    EXPECT_EQ(parsed.record->m_longestStreak, 0);
}

TEST_F(SavedGameRunTest, ADamagedFileIsReportedOnceAndRemoved)
{
    ASSERT_FALSE(driver.empty());
    std::string version19 = Fixture();
    // Each replacement keeps the length and alters one field: " 18 " becomes " 19 ", and mission 5
    // before the score 12345 becomes 0. If the text were not found, replace would throw
    // std::out_of_range.
    version19.replace(version19.find(" 18 "), 4, " 19 ");
    std::string mission0 = Fixture();
    mission0.replace(mission0.find(" 5 12345 "), 9, " 0 12345 ");
    for (const std::string& bytes : {std::string("garbage\n"), version19, mission0}) {
        // The launch before has removed the file, so each round plants its own.
        WriteSave(bytes);
        const test::ProcessResult result = RunScript("frames 1\nstate\n");
        EXPECT_EQ(Count(result.out, "Saved game rejected: "), 1) << bytes << result.out;
        EXPECT_TRUE(Contains(result.out, "\nstate TitleScreen ")) << bytes << result.out;
        EXPECT_FALSE(SaveExists()) << bytes;
    }
}

TEST_F(SavedGameRunTest, AResumedGameStaysSilentWhenSoundIsOff)
{
    ASSERT_FALSE(driver.empty());
    WriteSave(Fixture());
    CFlexFile options;
    options.SetValue("SoundEnabled", std::string("0"));
    ASSERT_TRUE(options.Save(Docs() + "/options.flx"));
    const test::ProcessResult result = RunScript("frames 1\nstate\n");
    EXPECT_TRUE(Contains(result.out, " sound=0")) << result.out;
}

TEST_F(SavedGameRunTest, StateReportsTheRawReadingAndTheFrameInterval)
{
    ASSERT_FALSE(driver.empty());
    const test::ProcessResult tilt = RunScript("tilt 1 0 0\nseconds 0.075\nstate\n");
    EXPECT_TRUE(Contains(tilt.out, " raw=0.271000,0.000000,0.000000")) << tilt.out;
    EXPECT_TRUE(Contains(tilt.out, " sound=1")) << tilt.out;

    const test::ProcessResult focus = RunScript("resign\nframes 2\nstate\nactivate\nframes 1\nstate\n");
    const size_t slow = focus.out.find(" interval=0.200000000");
    ASSERT_NE(slow, std::string::npos) << focus.out;
    // The search starts at the slow interval, so the 1/60 second reading has to come after the 1/5
    // second one, once the driver is active again.
    EXPECT_NE(focus.out.find(" interval=0.016666667", slow), std::string::npos) << focus.out;
}

TEST_F(SavedGameRunTest, TerminationAndHangUpExitCleanlyAndKeepTheGame)
{
    const std::string game = test::BuiltExecutable("flakwatch");
    ASSERT_FALSE(game.empty());
    for (int signal : {SIGTERM, SIGHUP}) {
        WriteSave(Fixture());
        test::Process process({game}, {{"XDG_DATA_HOME", dir.File("data")}}, dir.Path());
        // The signal must reach a started game. If this fails, the test returns and the Process
        // destructor kills the child.
        ASSERT_TRUE(process.WaitForOutput("Initializing accel", 30)) << process.Out();
        kill(process.Pid(), signal);
        const test::ProcessResult result = process.Wait(5);
        EXPECT_FALSE(result.timedOut) << signal;
        // A game ended by the signal's default action would give exited false, so this shows that
        // it left by itself.
        ASSERT_TRUE(result.exited) << signal << result.err;
        EXPECT_EQ(result.status, 0) << signal << result.err;
        ExpectTheFixturesGame(signal == SIGHUP ? "after SIGHUP" : "after SIGTERM");
    }
}
