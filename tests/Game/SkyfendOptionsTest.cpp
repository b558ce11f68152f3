/*
 * Checks how options and high scores are written to files, read back and repaired. Each test uses
 * an engine whose document folder is temporary, and many use a second engine as reader so that the
 * values must come from the file. Bad values are replaced or clamped on loading, and a faulty file
 * is moved aside so that the next save cannot overwrite it. The score tests cover ranking and the
 * rule that only an accepted submission is saved. One test saves in a child process with a file
 * size limit to force a write error.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Game/SkyfendGameEngine.h"
#include "SoundEngine/SoundManager.h"
#include "Utility/AtomicFile.h"
#include "Utility/FlexFile.h"
#include "Utility/Logging.h"
#include "Utility/Paths.h"
#include "support/TestSupport.h"

namespace {

using HighScore = CSkyfendGameEngine::HighScore;

// The engine is declared after the guards, so it is built once the globals are set and destroyed
// before they are released. With no sound manager set, loading options changes only the engine's
// fields unless a test supplies one.
class SkyfendFilesTest : public testing::Test
{
protected:
    SkyfendFilesTest() : m_engineGuard(g_pGameEngine, nullptr), m_docGuard(g_docPath, m_docs.Path()),
                         m_soundGuard(g_soundManager, nullptr) {}

    std::string OptionsPath() const { return m_docs.File("options.flx"); }
    std::string ScoresPath() const { return m_docs.File("highscores.flx"); }

    // Writes only the keys given. Any other key is absent from the file, so loading uses its
    // default.
    void WriteOptions(const std::vector<std::pair<std::string, std::string>>& values)
    {
        CFlexFile file;
        for (const auto& [key, value] : values)
            file.SetValue(key, value);
        ASSERT_TRUE(file.Save(OptionsPath()));
    }

    std::vector<int> Scores(int difficulty) const
    {
        std::vector<int> scores;
        for (const HighScore& entry : m_engine.m_highScores[difficulty])
            scores.push_back(entry.m_score);
        return scores;
    }

    // Fills the three slots of one difficulty. The vector must hold at least three scores, as
    // there is no bounds check. The missions 100, 101 and 102 record the original slots, so a test
    // can tell equal scores apart after they move.
    void SetScores(int difficulty, std::vector<int> scores)
    {
        for (int i = 0; i < 3; ++i) {
            m_engine.m_highScores[difficulty][i] = HighScore();
            m_engine.m_highScores[difficulty][i].m_score = scores[i];
            m_engine.m_highScores[difficulty][i].m_mission = 100 + i;  // tells entries apart
        }
    }

    test::TempDir m_docs;
    test::ScopedGlobal<CGameEngine*> m_engineGuard;
    test::ScopedGlobal<std::string> m_docGuard;
    test::ScopedGlobal<CSoundManager*> m_soundGuard;
    CSkyfendGameEngine m_engine;
};

HighScore Score(int score, int mission = 0, const char* date = "")
{
    HighScore entry;
    entry.m_score = score;
    entry.m_mission = mission;
    entry.m_date = date;
    return entry;
}

}  // namespace

TEST_F(SkyfendFilesTest, DefaultOptionsFileIsExact)
{
    ASSERT_TRUE(m_engine.SaveOptions());
    std::string bytes = test::ReadFile(OptionsPath());
    // Pins the size of the whole file, so a change to a key, to a value's text or to the way
    // records are stored shows up here.
    EXPECT_EQ(bytes.size(), 103u);
    CFlexFile file;
    ASSERT_TRUE(file.Load(OptionsPath()));
    // The keys come back sorted, and the tilt is written with nine decimals.
    std::vector<std::pair<std::string, std::string>> entries(file.Values().begin(), file.Values().end());
    EXPECT_EQ(entries, (std::vector<std::pair<std::string, std::string>>{{"DifficultyUnlocked", "0"},
                                                                          {"SoundEnabled", "1"},
                                                                          {"TiltSensitivity", "0.500000000"},
                                                                          {"VibrationEnabled", "1"}}));
}

TEST_F(SkyfendFilesTest, EveryHundredthOfTiltRoundTrips)
{
    for (int k = 0; k <= 100; ++k) {
        m_engine.m_tiltSensitivity = k / 100.0f;
        ASSERT_TRUE(m_engine.SaveOptions());
        // The reader starts with the default tilt, so the value it ends with has to come from the
        // file.
        CSkyfendGameEngine reader;
        reader.LoadOptions();
        // An exact comparison: nine decimals must be enough to give back the very same float.
        EXPECT_EQ(reader.m_tiltSensitivity, k / 100.0f) << k;
    }
    // A float cannot hold 0.29 exactly. The nearest one is about 0.28999999, which nine decimals
    // show as 0.289999992.
    m_engine.m_tiltSensitivity = 0.29f;
    m_engine.SaveOptions();
    CFlexFile file;
    file.Load(OptionsPath());
    std::string text;
    file.GetValue("TiltSensitivity", text);
    EXPECT_EQ(text, "0.289999992");
}

TEST_F(SkyfendFilesTest, FirstLaunchGivesDefaults)
{
    // Set away from the defaults first, to show that loading without a file resets the fields and
    // does not just leave them alone.
    m_engine.m_tiltSensitivity = 0.1f;
    m_engine.m_soundEnabled = false;
    m_engine.LoadOptions();
    EXPECT_EQ(m_engine.m_tiltSensitivity, 0.5f);
    EXPECT_TRUE(m_engine.m_soundEnabled);
    EXPECT_TRUE(m_engine.m_vibrationEnabled);
    EXPECT_EQ(m_engine.m_difficultyUnlocked, 0);
    EXPECT_FALSE(m_engine.LoadHighScores());
    // Loading must not create the file; only a save does.
    EXPECT_FALSE(std::filesystem::exists(OptionsPath()));
}

TEST_F(SkyfendFilesTest, SoundOffTurnsTheManagerOff)
{
    CSoundManager manager;
    // Declared after the manager, so the guard is released first and the global never points at a
    // destroyed manager.
    test::ScopedGlobal<CSoundManager*> sound(g_soundManager, &manager);
    WriteOptions({{"SoundEnabled", "0"}});
    m_engine.LoadOptions();
    EXPECT_FALSE(m_engine.m_soundEnabled);
    EXPECT_FALSE(manager.m_enabled);
}

TEST_F(SkyfendFilesTest, EditedOptionsAreSanitised)
{
    struct Row { const char* tilt; float tiltRead; const char* unlocked; int unlockedRead; };
    // Tilt must lie between 0 and 1: numbers outside are clamped, while nan and inf give the
    // default 0.5. Text without a number reads as 0, which is in range. The difficulty is clamped
    // to 0 to 2, so an overflowing number gives 2, and "12abc" reads as 12 and then also gives 2.
    const Row rows[] = {{"nan", 0.5f, "1", 1},          {"inf", 0.5f, "-3", 0},   {"-3", 0.0f, "7", 2},
                        {"7", 1.0f, "99999999999", 2}, {"0.25", 0.25f, "12abc", 2}, {"junk", 0.0f, "2", 2}};
    for (const Row& row : rows) {
        WriteOptions({{"TiltSensitivity", row.tilt}, {"DifficultyUnlocked", row.unlocked}});
        m_engine.LoadOptions();
        EXPECT_EQ(m_engine.m_tiltSensitivity, row.tiltRead) << row.tilt;
        EXPECT_EQ(m_engine.m_difficultyUnlocked, row.unlockedRead) << row.unlocked;
    }
}

TEST_F(SkyfendFilesTest, JunkOptionsFileLoadsAsDefaults)
{
    // The length is given so that the zero bytes are kept. The literal has 11 bytes and its own
    // terminator makes 12.
    ASSERT_TRUE(test::WriteFile(OptionsPath(), std::string("\xff\x01garbage\x00\x00", 12)));
    ASSERT_TRUE(test::WriteFile(ScoresPath(), "not a score table at all"));
    m_engine.LoadOptions();
    EXPECT_EQ(m_engine.m_tiltSensitivity, 0.5f);
    // True because the file exists, even though nothing in it could be read. Only a missing file
    // makes the load return false.
    EXPECT_TRUE(m_engine.LoadHighScores());
    EXPECT_EQ(Scores(0), (std::vector<int>{0, 0, 0}));
}

TEST_F(SkyfendFilesTest, HighScoreKeysComeInByteOrder)
{
    // The last slot of the second difficulty, so a mix-up of the two indexes in the keys would
    // show. The date ends in a newline, which must survive the round trip.
    m_engine.m_highScores[1][2] = Score(1234, 3, "Mon Sep 21 14:13:20 2026\n");
    ASSERT_TRUE(m_engine.SaveHighScores());
    CFlexFile file;
    ASSERT_TRUE(file.Load(ScoresPath()));
    std::vector<std::string> keys;
    for (const auto& entry : file.Values())
        keys.push_back(entry.first);
    // Two difficulties with three slots of three fields each: 2 * 3 * 3 = 18. Empty slots are
    // written too.
    ASSERT_EQ(keys.size(), 18u);
    EXPECT_EQ(keys[0], "Scr_0_0_Date");
    EXPECT_EQ(keys[1], "Scr_0_0_Mission");
    EXPECT_EQ(keys[2], "Scr_0_0_Score");
    EXPECT_EQ(keys[3], "Scr_0_1_Date");
    EXPECT_EQ(keys[17], "Scr_1_2_Score");

    CSkyfendGameEngine reader;
    ASSERT_TRUE(reader.LoadHighScores());
    EXPECT_EQ(reader.m_highScores[1][2].m_score, 1234);
    EXPECT_EQ(reader.m_highScores[1][2].m_mission, 3);
    EXPECT_EQ(reader.m_highScores[1][2].m_date, "Mon Sep 21 14:13:20 2026\n");
}

TEST_F(SkyfendFilesTest, EditedScoresAreSanitised)
{
    CFlexFile file;
    file.SetValue("Scr_0_0_Score", std::string("99999999999"));
    file.SetValue("Scr_0_1_Score", std::string("12abc"));
    file.SetValue("Scr_0_1_Mission", std::string("nan"));
    file.SetValue("Scr_0_2_Score", std::string("-5"));
    file.SetValue("Scr_0_2_Date", std::string("Thu Jan  1 00:00:00 1970\n"));
    file.SetValue("Scr_0_2_Mission", std::string("4"));
    ASSERT_TRUE(file.Save(ScoresPath()));
    ASSERT_TRUE(m_engine.LoadHighScores());
    // The first score is too large for an int and stops at the maximum, 2147483647. The second
    // keeps its leading digits, and the negative one becomes 0.
    EXPECT_EQ(Scores(0), (std::vector<int>{2147483647, 12, 0}));
    EXPECT_EQ(m_engine.m_highScores[0][1].m_mission, 0);
    EXPECT_EQ(m_engine.m_highScores[0][2].m_date, "");  // a negative score is an empty slot
    // The file has a valid mission of 4 for this slot, but the negative score discards the whole
    // entry.
    EXPECT_EQ(m_engine.m_highScores[0][2].m_mission, 0);
}

TEST_F(SkyfendFilesTest, InsertScoreTable)
{
    SetScores(0, {900, 500, 0});
    HighScore s700 = Score(700);
    // 700 does not beat 900, so it takes the second slot. The 500 there moves down to third, and
    // the 0 drops off.
    EXPECT_TRUE(m_engine.InsertScore(0, 0, s700));
    EXPECT_EQ(Scores(0), (std::vector<int>{900, 700, 500}));
    HighScore s500 = Score(500);
    // A tie with the last entry, also 500, does not qualify. Nothing is saved, and the file check
    // below also shows that the successful InsertScore wrote nothing.
    EXPECT_FALSE(m_engine.SubmitScore(0, s500));
    EXPECT_FALSE(std::filesystem::exists(ScoresPath()));

    SetScores(0, {500, 500, 300});
    HighScore s800 = Score(800);
    // 800 takes the first slot and pushes out the 500 with mission 100. That entry only ties with
    // the second slot, so it passes it by and then beats the 300 in the third. This is why 101 now
    // stands before 100.
    EXPECT_TRUE(m_engine.InsertScore(0, 0, s800));
    EXPECT_EQ(Scores(0), (std::vector<int>{800, 500, 500}));
    EXPECT_EQ(m_engine.m_highScores[0][1].m_mission, 101);  // the second 500 moved up one
    EXPECT_EQ(m_engine.m_highScores[0][2].m_mission, 100);  // the old first 500 is third

    SetScores(1, {0, 0, 0});
    // Even an empty table refuses a score of zero or less.
    for (int score : {0, -1}) {
        HighScore entry = Score(score);
        EXPECT_FALSE(m_engine.InsertScore(1, 0, entry)) << score;
    }
    HighScore big = Score(10);
    // There are slots 0 to 2 and difficulties 0 and 1, so these calls must fail without touching
    // the tables.
    EXPECT_FALSE(m_engine.InsertScore(1, 3, big));
    EXPECT_FALSE(m_engine.InsertScore(2, 0, big));
    EXPECT_FALSE(m_engine.InsertScore(-1, 0, big));
    EXPECT_FALSE(m_engine.SubmitScore(5, big));
    EXPECT_FALSE(std::filesystem::exists(ScoresPath()));

    // An accepted submission also saves the tables, unlike InsertScore.
    EXPECT_TRUE(m_engine.SubmitScore(1, big));
    EXPECT_TRUE(std::filesystem::exists(ScoresPath()));
}

TEST_F(SkyfendFilesTest, ClearingWritesEmptyEntries)
{
    SetScores(0, {900, 500, 1});
    // Clearing writes a full file with all 18 keys; it does not delete the file.
    ASSERT_TRUE(m_engine.ClearHighScores());
    CFlexFile file;
    ASSERT_TRUE(file.Load(ScoresPath()));
    ASSERT_EQ(file.Values().size(), 18u);
    for (const auto& [key, value] : file.Values()) {
        bool isDate = key.find("Date") != std::string::npos;
        EXPECT_EQ(value, isDate ? "" : "0") << key;
    }
}

TEST_F(SkyfendFilesTest, SaveUnderAFileSizeLimitFailsAndKeepsTheOldFile)
{
    ASSERT_TRUE(m_engine.SaveOptions());
    const std::string before = test::ReadFile(OptionsPath());
    // Differs from the saved value, so a save that got through would change the file's bytes.
    m_engine.m_tiltSensitivity = 0.75f;
    // Empties the stdio buffers before the fork; otherwise the child would inherit a copy of
    // pending output and could print it twice.
    std::fflush(nullptr);
    // The limit applies to a whole process and could not simply be undone for the test runner, so
    // the save is made in a child.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // The limit holds for every file, so the console copy goes to memory.
        char* logText = nullptr;
        size_t logSize = 0;
        Logging::fp = open_memstream(&logText, &logSize);
        // Writing past the limit raises SIGXFSZ, which kills a process by default. Once it is
        // ignored, the write fails with an error that the save can report.
        AtomicFile::IgnoreFileSizeSignal();
        rlimit limit {0, 0};
        setrlimit(RLIMIT_FSIZE, &limit);
        bool saved = m_engine.SaveOptions();
        // The buffer and size of open_memstream are up to date only after a flush or a close.
        std::fflush(Logging::fp);
        const std::string line = "Could not write FlexFile " + OptionsPath() + ": File too large\n";
        // The exit code carries the result: 1 if the save claimed success, 2 if the expected line
        // was not logged, 0 if all is well. _exit skips destructors and exit handlers, so the
        // child does not clean up the folder the parent still needs.
        _exit(saved ? 1 : std::string(logText, logSize).find(line) == std::string::npos ? 2 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // False if a signal ended the child, which is what happens when the size signal is not
    // ignored.
    ASSERT_TRUE(WIFEXITED(status)) << "the save must not kill the game";
    EXPECT_NE(WEXITSTATUS(status), 1) << "the save must report its failure";
    EXPECT_NE(WEXITSTATUS(status), 2) << "one line names the file and the reason";
    EXPECT_EQ(WEXITSTATUS(status), 0);
    EXPECT_EQ(test::ReadFile(OptionsPath()), before);
    // Only options.flx may be left in the folder, so a leftover temporary file would make the
    // count two.
    size_t entries = std::distance(std::filesystem::directory_iterator(m_docs.Path()),
                                   std::filesystem::directory_iterator());
    EXPECT_EQ(entries, 1u) << "no temporary is left";
}

// A file that is there but cannot be used keeps its bytes in "<name>.damaged"
// with one line saying so; the game runs on what it could read, and the next
// save writes a whole new file.
TEST_F(SkyfendFilesTest, FaultyFilesAreMovedAsideBeforeTheNextSave)
{
    // Returns the bytes of a file with these values. Records simply follow one another, so the
    // results can be joined or cut to build the rows below.
    auto records = [](const std::vector<std::pair<std::string, std::string>>& values) {
        CFlexFile file;
        for (const auto& [key, value] : values)
            file.SetValue(key, value);
        return file.Serialize();
    };
    const std::string whole = records({{"DifficultyUnlocked", "1"}, {"SoundEnabled", "0"},
                                        {"TiltSensitivity", "0.250000000"}, {"VibrationEnabled", "1"}});
    std::string manyRecords = whole;
    // These keys are all unknown to the game, so the line must count 10000 while the four real
    // options are still read.
    for (int i = 0; i < 10000; ++i)
        manyRecords += records({{"Extra" + std::to_string(i), "x"}});
    // Records are sorted by key. Losing the last byte therefore damages only VibrationEnabled, and
    // the tilt of 0.25 and difficulty of 1 are still read. The boundary cut steps back over the
    // one byte before "SoundEnabled", so just the first record remains and three keys are missing.
    // Out-of-range values are clamped or replaced as usual, but they also count as a fault.
    struct Row
    {
        const char* what;
        std::string bytes;
        const char* line;  // the part of the line that names the fault
        float tilt;
        int unlocked;
    } rows[] = {
        {"cut inside a record", whole.substr(0, whole.size() - 1), ": a value runs past the end of the file!", 0.25f, 1},
        {"cut at a record boundary", whole.substr(0, whole.find("SoundEnabled") - 1), " lacks 3 of its 4 keys", 0.5f, 1},
        {"empty", "", " lacks 4 of its 4 keys", 0.5f, 0},
        {"value length past the end", records({{"DifficultyUnlocked", "1"}}) + std::string("\x02k\0\xff\xff\0\0", 7) + "ab", ": a value runs past", 0.5f, 1},
        {"NaN tilt", records({{"DifficultyUnlocked", "1"}, {"SoundEnabled", "0"}, {"TiltSensitivity", "nan"},
                              {"VibrationEnabled", "1"}}), "TiltSensitivity \"nan\" is not a value the game writes; using 0.5", 0.5f, 1},
        {"difficulty 7", records({{"DifficultyUnlocked", "7"}, {"SoundEnabled", "0"}, {"TiltSensitivity", "0.25"},
                                  {"VibrationEnabled", "1"}}), "DifficultyUnlocked \"7\" is not a value the game writes; using 2", 0.25f, 2},
        {"10,000 records", manyRecords, " holds 10000 keys the game does not use", 0.25f, 1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.what);
        // Removes the copy left by the previous row, so the checks below see only what this load
        // moved.
        std::filesystem::remove(OptionsPath() + ".damaged");
        ASSERT_TRUE(test::WriteFile(OptionsPath(), row.bytes));
        test::LogCapture log;
        m_engine.LoadOptions();
        EXPECT_EQ(m_engine.m_tiltSensitivity, row.tilt);
        EXPECT_EQ(m_engine.m_difficultyUnlocked, row.unlocked);
        EXPECT_TRUE(log.Contains(OptionsPath())) << log.Text();
        EXPECT_TRUE(log.Contains(row.line)) << log.Text();
        EXPECT_TRUE(log.Contains("Moved " + OptionsPath() + " aside to " + OptionsPath() + ".damaged\n")) << log.Text();
        // The load itself moves the file, so nothing is under the old name until the next save.
        EXPECT_FALSE(std::filesystem::exists(OptionsPath()));
        EXPECT_EQ(test::ReadFile(OptionsPath() + ".damaged"), row.bytes);
        // This save writes a new options file, and the copy set aside must stay as it was.
        ASSERT_TRUE(m_engine.SaveOptions());
        EXPECT_EQ(test::ReadFile(OptionsPath() + ".damaged"), row.bytes) << "the save leaves the old bytes be";
    }
}

TEST_F(SkyfendFilesTest, WholeFilesAndAFirstLaunchMoveNothing)
{
    {
        test::LogCapture log;
        m_engine.LoadOptions();
        EXPECT_FALSE(m_engine.LoadHighScores());
        // The exact text shows that a missing file gives one line each and no message about moving
        // anything.
        EXPECT_EQ(log.Text(), "Could not load FlexFile " + OptionsPath() + "!\nCould not load FlexFile " +
                                  ScoresPath() + "!\n");
    }
    ASSERT_TRUE(m_engine.SaveOptions());
    ASSERT_TRUE(m_engine.ClearHighScores());
    test::LogCapture log;
    m_engine.LoadOptions();
    EXPECT_TRUE(m_engine.LoadHighScores());
    // Files the game wrote itself must load without a single line.
    EXPECT_EQ(log.Text(), "");
    EXPECT_FALSE(std::filesystem::exists(OptionsPath() + ".damaged"));
    EXPECT_FALSE(std::filesystem::exists(ScoresPath() + ".damaged"));
}

TEST_F(SkyfendFilesTest, NegativeScoreEmptiesItsSlotWithALine)
{
    // The slot gets a date and a mission, so the file holds a complete entry whose score is then
    // the only thing wrong.
    m_engine.m_highScores[0][0] = Score(800, 2, "Mon Sep 21 14:13:20 2026\n");
    ASSERT_TRUE(m_engine.SaveHighScores());
    CFlexFile file;
    ASSERT_TRUE(file.Load(ScoresPath()));
    file.SetValue("Scr_0_0_Score", std::string("-5"));
    ASSERT_TRUE(file.Save(ScoresPath()));
    // Read before loading, because the load moves the file away.
    const std::string edited = test::ReadFile(ScoresPath());

    CSkyfendGameEngine reader;
    test::LogCapture log;
    EXPECT_TRUE(reader.LoadHighScores());
    EXPECT_EQ(reader.m_highScores[0][0].m_score, 0);
    EXPECT_EQ(reader.m_highScores[0][0].m_date, "");
    EXPECT_TRUE(log.Contains(ScoresPath() + ": Scr_0_0_Score \"-5\" is not a value the game writes; using 0\n"))
        << log.Text();
    // The discarded entry can still be recovered, since the copy holds the edited file byte for
    // byte.
    EXPECT_EQ(test::ReadFile(ScoresPath() + ".damaged"), edited);
}
