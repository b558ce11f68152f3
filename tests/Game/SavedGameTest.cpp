/*
 * Tests the saved game at three levels: the text format by itself, the engine's load, save and
 * clear on a private documents folder, and a whole launch that picks its first screen from the
 * file. The record holds twelve values, and the parser returns either a complete record or a
 * reason. A rejected file is logged in one line, removed, and copies nothing into the engine.
 * Saving depends on the screens in the state stack, and a failed save leaves what was there before
 * untouched.
 */
#include <gtest/gtest.h>

#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <iterator>
#include <list>
#include <memory>
#include <string>
#include <vector>

#include "Game/SavedGame.h"
#include "Game/SkyfendWorld.h"
#include "Game/SkyfendGameEngine.h"
#include "GameEngine/Entity.h"
#include "GraphicsEngine/Camera.h"
#include "GameEngine/GameState.h"
#include "SoundEngine/SoundManager.h"
#include "Utility/AtomicFile.h"
#include "Utility/Logging.h"
#include "Utility/Paths.h"
#include "support/TestSupport.h"

namespace {

// Values the record's fields can all be told apart by.
SavedGameRecord Sample()
{
    // The two times, 1.0 and 0.25, are exact in binary, so they can be compared without a
    // tolerance even when a file spells them in short form.
    SavedGameRecord r;
    r.m_difficulty = 1;
    r.m_curMission = 5;
    r.m_score = 12345;
    r.m_pointsPerKill = 100;
    r.m_streakBonus = 10;
    r.m_lives = 2;
    r.m_damageCooldown = 1.0f;
    r.m_damageCooldownLeft = 0.25f;
    r.m_hits = 7;
    r.m_misses = 3;
    r.m_streak = 2;
    r.m_longestStreak = 4;
    return r;
}

// Sample() in file order: difficulty, mission, score, points per kill, streak bonus, lives,
// cool-down, cool-down left, hits, misses, streak, longest streak. The exponent form gives ten
// significant digits; nine are enough to bring any float back exactly.
const char* const kSampleValues = "1 5 12345 100 10 2 1.000000000e+00 2.500000000e-01 7 3 2 4\n";

// A file of the given archive version, class line and values.
std::string Archive(const std::string& version, const std::string& values = kSampleValues,
                    const std::string& classLine = "9 1 0\n0 ")
{
    // 22 is the length of the signature that follows it: 13 for "serialization", 2 for the colons
    // and 7 for "archive". In the class line the first number picks the class, with -1 for a null
    // pointer, and the second says whether the object is tracked.
    return "22 serialization::archive " + version + " " + classLine + values;
}

std::vector<int> IntFields(const SavedGameRecord& r)
{
    // Comparing the ten whole numbers as one vector prints them together when any of them differs.
    return {r.m_difficulty, r.m_curMission, r.m_score, r.m_pointsPerKill, r.m_streakBonus, r.m_lives,
            r.m_hits,       r.m_misses,     r.m_streak, r.m_longestStreak};
}

void ExpectSameRecord(const SavedGameRecord& got, const SavedGameRecord& want, const std::string& what)
{
    EXPECT_EQ(IntFields(got), IntFields(want)) << what;
    EXPECT_EQ(got.m_damageCooldown, want.m_damageCooldown) << what;
    EXPECT_EQ(got.m_damageCooldownLeft, want.m_damageCooldownLeft) << what;
}

int Count(const std::string& text, const std::string& piece)
{
    int count = 0;
    for (size_t at = text.find(piece); at != std::string::npos; at = text.find(piece, at + 1))
        ++count;
    return count;
}

bool Exists(const std::string& path)
{
    // Any kind of entry counts, a directory or a pipe included.
    struct stat info;
    return stat(path.c_str(), &info) == 0;
}

// An engine on an empty documents folder; screens are named stand-ins.
class SavedGameEngineTest : public testing::Test
{
protected:
    SavedGameEngineTest()
        : m_engineGuard(g_pGameEngine, nullptr), m_docGuard(g_docPath, m_docs.Path()),
          m_soundGuard(g_soundManager, &m_sound)
    {
    }

    std::string SavePath() const { return m_docs.File("save.dat"); }
    void WriteSave(const std::string& bytes) { ASSERT_TRUE(test::WriteFile(SavePath(), bytes)); }

    void Stack(const std::vector<std::string>& topFirst)
    {
        // The front of the engine's stack is the top screen, so names are appended in the order
        // given.
        m_engine.m_stateStack.clear();
        for (const std::string& name : topFirst)
            m_engine.m_stateStack.push_back(std::make_shared<CGameState>(name));
    }

    // Members are built in this order and destroyed in reverse. The folder and the sound manager
    // must exist before the guards point the globals at them, and the engine comes last so that it
    // is gone before the guards and what they refer to.
    test::TempDir m_docs;
    CSoundManager m_sound;
    test::ScopedGlobal<CGameEngine*> m_engineGuard;
    test::ScopedGlobal<std::string> m_docGuard;
    test::ScopedGlobal<CSoundManager*> m_soundGuard;
    CSkyfendGameEngine m_engine;
};

}  // namespace

// The library version differs between builds, so its digits are skipped and only required to be
// there. Everything after them must match exactly, down to the spaces and the final line break.
TEST(SavedGameFile, WriterGivesTheArchiveTokenForToken)
{
    std::string bytes;
    std::string reason;
    ASSERT_TRUE(FormatSavedGame(Sample(), bytes, reason)) << reason;
    const std::string head = "22 serialization::archive ";
    ASSERT_EQ(bytes.substr(0, head.size()), head) << bytes;
    size_t at = head.size();
    const size_t digits = at;
    while (at < bytes.size() && std::isdigit(static_cast<unsigned char>(bytes[at])))
        ++at;
    EXPECT_GT(at, digits) << "a library version: " << bytes;
    EXPECT_EQ(bytes.substr(at), std::string(" 9 1 0\n0 ") + kSampleValues) << bytes;
}

// The rows sit on the edges of what the reader takes: mission 1000000 is the last one allowed,
// lives may be -1, and the time left may equal the whole cool-down. 0.1 and 0.3 have no exact
// binary form, so they show that the written digits restore the same float.
TEST(SavedGameFile, RoundTripKeepsAllTwelve)
{
    struct Row
    {
        int difficulty, mission, score, lives;
        float cooldown, left;
    } rows[] = {
        {0, 1, 0, 3, 1.0f, 0.0f},
        {1, 1000000, 1000000000, -1, 10.0f, 0.1f},
        {1, 5, 12345, 2, 0.3f, 0.3f},  // left equals the cool-down
    };
    for (const Row& row : rows) {
        SavedGameRecord record = Sample();
        record.m_difficulty = row.difficulty;
        record.m_curMission = row.mission;
        record.m_score = row.score;
        record.m_lives = row.lives;
        record.m_damageCooldown = row.cooldown;
        record.m_damageCooldownLeft = row.left;
        std::string bytes;
        std::string reason;
        ASSERT_TRUE(FormatSavedGame(record, bytes, reason)) << reason;
        const SavedGameParse parsed = ParseSavedGame(bytes);
        ASSERT_TRUE(parsed.record) << parsed.reason << "\n" << bytes;
        ExpectSameRecord(*parsed.record, record, bytes);
    }
}

// The reader goes by tokens, so line ends, the spelling of floats and a missing final break do not
// matter, and text after the twelfth value is ignored.
TEST(SavedGameFile, ReaderAcceptsWhatItsLibraryReads)
{
    struct Row
    {
        const char* what;
        std::string text;
    } rows[] = {
        {"version 18", Archive("18")},
        {"version 4, short floats", Archive("4", "1 5 12345 100 10 2 1 0.25 7 3 2 4\n")},
        {"version 4, no final break", Archive("4", "1 5 12345 100 10 2 1 0.25 7 3 2 4")},
        {"version 3", Archive("3")},
        {"CRLF", "22 serialization::archive 18 9 1 0\r\n0 1 5 12345 100 10 2 1 0.25 7 3 2 4\r\n"},
        {"trailing junk", Archive("18") + "junk 1 2 3\n"},
    };
    for (const Row& row : rows) {
        const SavedGameParse parsed = ParseSavedGame(row.text);
        ASSERT_TRUE(parsed.record) << row.what << ": " << parsed.reason;
        ExpectSameRecord(*parsed.record, Sample(), row.what);
    }
}

// A version must either give back the exact record or be refused with a reason; reading shifted
// values without noticing is the failure looked for. Versions 3, 4 and 18 are accepted in the test
// above, hence the minimum of 3.
TEST(SavedGameFile, EveryLibraryVersionReadsTheRecordOrIsRejected)
{
    int accepted = 0;
    for (int version = 0; version <= 999; ++version) {
        const std::string text = Archive(std::to_string(version));
        const SavedGameParse parsed = ParseSavedGame(text);
        if (!parsed.record) {
            EXPECT_FALSE(parsed.reason.empty()) << text;
            continue;
        }
        ++accepted;
        ExpectSameRecord(*parsed.record, Sample(), text);
    }
    EXPECT_GE(accepted, 3);
}

// The rows share one engine and one path, so a value copied from any bad file would show up in the
// zero checks. The removal matters because a file left behind would be offered again at the next
// launch.
TEST_F(SavedGameEngineTest, DamagedFilesAreRejectedLoggedAndRemoved)
{
    const std::string values = kSampleValues;
    // Replaces the first match in a good archive, so that one value is wrong and the rest stays
    // valid. The text searched for must occur, since replace throws on a position of npos; the
    // neighbouring values in it pin down the right place.
    auto with = [](const std::string& from, const std::string& to) {
        std::string text = Archive("18");
        return text.replace(text.find(from), from.size(), to);
    };
    // Some rows look alike but test different checks. 1e39 does not fit a float at all, while 1e38
    // does and has to fail the range check. The 5000 spaces follow a complete archive, and since
    // trailing text is accepted elsewhere, it is the size that is refused.
    struct Row
    {
        const char* what;
        std::string text;
    } rows[] = {
        {"empty", ""},
        {"5000 bytes", Archive("18") + std::string(5000, ' ')},
        {"not an archive", "hello"},
        {"bad signature", "22 serialization::archivX 18 9 1 0\n0 " + values},
        {"version 19", Archive("19")},
        {"huge signature length", "2000000000 serialization::archive 18 9 1 0\n0 " + values},
        {"null pointer", Archive("18", values, "-1 1 0\n0 ")},
        {"another registered class", Archive("18", values, "3 1 0\n0 ")},
        {"an unregistered class", Archive("18", values, "10 1 0\n0 ")},
        {"untracked", Archive("18", values, "9 0 0\n0 ")},
        {"seven values", Archive("18", "1 5 12345 100 10 2 1.0\n")},
        {"nan", with("1.000000000e+00", "nan")},
        {"inf", with("1.000000000e+00", "inf")},
        {"float overflow", with("2.500000000e-01", "1e39")},
        {"int overflow", with(" 5 12345", " 99999999999 12345")},
        {"difficulty 7", Archive("18", "7" + values.substr(1))},
        {"difficulty -1", Archive("18", "-1" + values.substr(1))},
        {"mission 0", with(" 5 12345", " 0 12345")},
        {"mission -5", with(" 5 12345", " -5 12345")},
        {"mission 1000001", with(" 5 12345", " 1000001 12345")},
        {"score -1", with(" 12345 ", " -1 ")},
        {"points per kill", with(" 100 10 ", " 100000 10 ")},
        {"cool-down 0", with("1.000000000e+00", "0")},
        {"left negative", with("2.500000000e-01", "-0.5")},
        {"left huge", with("2.500000000e-01", "1e38")},
    };
    for (const Row& row : rows) {
        WriteSave(row.text);
        // HasSavedState does not look at the content: even an empty file counts until a load
        // rejects it.
        ASSERT_TRUE(m_engine.HasSavedState()) << row.what;
        test::LogCapture log;
        EXPECT_FALSE(m_engine.LoadGameState()) << row.what;
        EXPECT_EQ(Count(log.Text(), "Saved game rejected: "), 1) << row.what << ": " << log.Text();
        EXPECT_EQ(Count(log.Text(), "\n"), 1) << row.what << ": " << log.Text();
        EXPECT_FALSE(Exists(SavePath())) << row.what;
        EXPECT_EQ(m_engine.m_curMission, 0) << row.what << ": nothing is copied";
        EXPECT_EQ(m_engine.m_difficulty, 0) << row.what;
        EXPECT_EQ(m_engine.m_score, 0) << row.what;
    }
}

// Sound, tilt, unlocked difficulty, high scores and god mode are not part of the record, so each
// gets an unusual value first and must still have it after the load.
TEST_F(SavedGameEngineTest, LoadCopiesTheCountersAndLeavesTheOptions)
{
    m_engine.SetSoundEnabled(false);
    m_engine.m_tiltSensitivity = 0.29f;
    m_engine.m_difficultyUnlocked = 2;
    m_engine.m_highScores[1][0].m_score = 777;
    m_engine.m_godMode = true;
    WriteSave(Archive("18"));

    ASSERT_TRUE(m_engine.HasSavedState());
    EXPECT_TRUE(m_engine.LoadGameState());
    EXPECT_EQ(m_engine.m_difficulty, 1);
    EXPECT_EQ(m_engine.m_curMission, 5);
    EXPECT_EQ(m_engine.m_score, 12345);
    EXPECT_EQ(m_engine.m_lives, 2);
    EXPECT_EQ(m_engine.m_damageCooldownLeft, 0.25f);
    EXPECT_EQ(m_engine.m_longestStreak, 4);
    EXPECT_FALSE(m_engine.m_soundEnabled);
    EXPECT_FALSE(m_sound.m_enabled);
    EXPECT_EQ(m_engine.m_tiltSensitivity, 0.29f);
    EXPECT_EQ(m_engine.m_difficultyUnlocked, 2);
    EXPECT_EQ(m_engine.m_highScores[1][0].m_score, 777);
    EXPECT_TRUE(m_engine.m_godMode);
    EXPECT_TRUE(Exists(SavePath())) << "a good file stays until the title screen";
}

// The two entities differ only in name, so the name alone makes the load drop the gunner. It still
// gets its PreInit before it goes, once, like the other.
TEST_F(SavedGameEngineTest, LoadReadiesTheWorldWithoutTheGun)
{
    struct CountingEntity : CEntity
    {
        void PreInit() override { ++preInits; }
        int preInits = 0;
    };
    auto gunner = std::make_shared<CountingEntity>();
    gunner->m_name = "Gunner";
    auto missile = std::make_shared<CountingEntity>();
    m_engine.m_world = std::make_shared<CSkyfendWorld>();
    m_engine.m_world->AddEntity(gunner);
    m_engine.m_world->AddEntity(missile);
    m_engine.m_world->m_bKeepEntities = true;
    WriteSave(Archive("18"));

    ASSERT_TRUE(m_engine.LoadGameState());
    EXPECT_EQ(gunner->preInits, 1);
    EXPECT_EQ(missile->preInits, 1);
    EXPECT_EQ(m_engine.m_world->m_entities, (std::list<std::shared_ptr<CEntity>>{missile}));
    EXPECT_FALSE(m_engine.m_world->m_bKeepEntities) << "the briefing clears the world as usual";
}

TEST_F(SavedGameEngineTest, SavingDropsTheEntitiesNotMarkedForIt)
{
    auto kept = std::make_shared<CEntity>();
    kept->m_bSaving = true;
    m_engine.m_world = std::make_shared<CSkyfendWorld>();
    m_engine.m_world->AddEntity(std::make_shared<CEntity>());
    m_engine.m_world->AddEntity(kept);
    // The parser refuses mission 0, so the file read back below needs a real mission number.
    m_engine.m_curMission = 1;
    m_engine.m_damageCooldownLeft = 0.0f;
    Stack({"Playing"});
    m_engine.SaveGameState();
    EXPECT_EQ(m_engine.m_world->m_entities, (std::list<std::shared_ptr<CEntity>>{kept}));
    EXPECT_TRUE(ParseSavedGame(test::ReadFile(SavePath())).record);
}

// What decides is any screen in the stack, not the top one: OptionsState above Playing is saved,
// OptionsState above TitleScreen is not. A stack without a mission also deletes the older file, so
// that a finished game cannot be resumed.
TEST_F(SavedGameEngineTest, WhatTheScreensOnTheStackDecide)
{
    const std::string previous = "an older save";
    struct Row
    {
        std::vector<std::string> stack;
        bool written;
    } rows[] = {
        {{"Playing"}, true},
        {{"Pause", "Playing"}, true},
        {{"OptionsState", "Pause", "Playing"}, true},
        {{"ReadyToStart"}, true},
        {{"TitleScreen"}, false},
        {{"PlayMenuState", "TitleScreen"}, false},
        {{"GameOverState"}, false},
        {{"OptionsState", "TitleScreen"}, false},
    };
    // Points per kill, streak bonus and cool-down are not set here. The comparison with Sample()
    // therefore also requires the engine's own values to be 100, 10 and 1.0.
    m_engine.m_difficulty = 1;
    m_engine.m_curMission = 5;
    m_engine.m_score = 12345;
    m_engine.m_lives = 2;
    m_engine.m_damageCooldownLeft = 0.25f;
    m_engine.m_hits = 7;
    m_engine.m_misses = 3;
    m_engine.m_streak = 2;
    m_engine.m_longestStreak = 4;
    for (const Row& row : rows) {
        const std::string what = testing::PrintToString(row.stack);
        WriteSave(previous);
        Stack(row.stack);
        test::LogCapture log;
        m_engine.SaveGameState();
        EXPECT_EQ(log.Text(), "") << what;
        if (row.written) {
            const SavedGameParse parsed = ParseSavedGame(test::ReadFile(SavePath()));
            ASSERT_TRUE(parsed.record) << what << ": " << parsed.reason;
            ExpectSameRecord(*parsed.record, Sample(), what);
        } else {
            EXPECT_FALSE(Exists(SavePath())) << what;
        }
        EXPECT_FALSE(Exists(AtomicFile::TempPathOf(SavePath()))) << what;
    }

    // Before the first frame the stack is empty: the last run's game stays.
    WriteSave(previous);
    Stack({});
    m_engine.SaveGameState();
    EXPECT_EQ(test::ReadFile(SavePath()), previous);
}

// A directory stands at the save path because a file cannot be renamed over one, even by root,
// whereas taking away write permission would not stop root.
TEST_F(SavedGameEngineTest, AFileThatCannotBeReplacedIsLoggedOnce)
{
    ASSERT_EQ(mkdir(SavePath().c_str(), 0700), 0);
    Stack({"Playing"});
    test::LogCapture log;
    m_engine.SaveGameState();
    EXPECT_EQ(Count(log.Text(), "Could not save game: "), 1) << log.Text();
    EXPECT_EQ(Count(log.Text(), "\n"), 1) << log.Text();
    EXPECT_FALSE(Exists(AtomicFile::TempPathOf(SavePath())));
    struct stat info;
    ASSERT_EQ(stat(SavePath().c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
}

// A pipe where the saved game should be must not stall the launch.
TEST_F(SavedGameEngineTest, PipeAtTheSavedGameIsNoSavedGame)
{
    ASSERT_EQ(mkfifo(SavePath().c_str(), 0600), 0);
    alarm(10);  // a regression fails here instead of hanging the run
    // Opening a pipe for reading normally blocks until a writer turns up, and there is none here.
    // Both calls must return at once, and the alarm is cancelled afterwards so that it cannot end
    // a later test.
    EXPECT_FALSE(m_engine.HasSavedState());
    test::LogCapture log;
    EXPECT_FALSE(m_engine.LoadGameState());
    alarm(0);
    EXPECT_EQ(log.Text(), "Saved game rejected: cannot be read\n");
}

// The limit is set in a forked child, because it holds for the whole process and a lowered hard
// limit cannot be raised again without privileges. The child reports through its exit status and
// the parent then looks at the folder they share.
TEST_F(SavedGameEngineTest, AFileSizeLimitFailsTheSaveWithItsReason)
{
    const std::string previous = test::ReadFile(SavePath());
    Stack({"Playing"});
    // Empties the output buffers before the fork, or the child's copy of pending text could be
    // printed a second time.
    std::fflush(nullptr);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        char* text = nullptr;
        size_t size = 0;
        // The limit holds for every file, so the console copy goes to memory.
        Logging::fp = open_memstream(&text, &size);
        // Writing past the limit raises SIGXFSZ, which ends the process by default. With the
        // signal ignored, the write fails with an error that the save can report.
        AtomicFile::IgnoreFileSizeSignal();
        rlimit limit {0, 0};
        setrlimit(RLIMIT_FSIZE, &limit);
        m_engine.SaveGameState();
        // The buffer and its size are up to date only after a flush of the memory stream.
        std::fflush(Logging::fp);
        const std::string expected = "Could not save game: cannot write " + SavePath() + ": File too large\n";
        // _exit skips the destructors and the test framework's shutdown, so the child cannot
        // delete the folder that the parent still checks.
        _exit(std::string(text, size) == expected ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "the save must not kill the game";
    EXPECT_EQ(WEXITSTATUS(status), 0) << "one line with the file and the reason";
    EXPECT_EQ(test::ReadFile(SavePath()), previous);
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(m_docs.Path()), std::filesystem::directory_iterator()),
              previous.empty() ? 0 : 1)
        << "no temporary is left";
}

// The first call finds no file and must pass quietly; the second has one to remove.
TEST_F(SavedGameEngineTest, ClearRemovesTheFileAndToleratesNone)
{
    m_engine.ClearSavedState();
    WriteSave(Archive("18"));
    EXPECT_TRUE(m_engine.HasSavedState());
    m_engine.ClearSavedState();
    EXPECT_FALSE(m_engine.HasSavedState());
    EXPECT_FALSE(Exists(SavePath()));
}

namespace {

// A whole launch on private folders, with stand-ins for the first screens.
class SavedGameLaunchTest : public testing::Test
{
protected:
    SavedGameLaunchTest()
        : m_engineGuard(g_pGameEngine, nullptr), m_soundGuard(g_soundManager, &m_sound),
          m_dataGuard(g_dataPath, m_data.Path()), m_docGuard(g_docPath, m_docs.Path())
    {
        // The engine is made here rather than in the initialiser list, so the guards have already
        // redirected the folders and the sound manager. The two plain states take the names that
        // the launch switches to.
        m_engine = std::make_unique<CSkyfendGameEngine>();
        m_engine->RegisterClasses();
        g_factory.RegisterClass<CCamera, CCamera>("Camera");
        m_sound.Init();
        m_engine->AddGameState(std::make_shared<CGameState>("TitleScreen"));
        m_engine->AddGameState(std::make_shared<CGameState>("ReadyToStart"));
    }

    // The first screen after Init and one frame.
    std::string FirstScreen()
    {
        m_engine->Init();
        m_engine->Update(1.0f / 60);
        std::shared_ptr<CGameState> state = m_engine->CurrentState();
        return state ? state->m_name : "none";
    }

    // The same rule of order as in the other fixture: the guards come after what they refer to,
    // and the engine pointer is last so that the engine is destroyed first.
    test::FactoryGuard m_factory;
    test::TempDir m_data;
    test::TempDir m_docs;
    CSoundManager m_sound;
    test::ScopedGlobal<CGameEngine*> m_engineGuard;
    test::ScopedGlobal<CSoundManager*> m_soundGuard;
    test::ScopedGlobal<std::string> m_dataGuard;
    test::ScopedGlobal<std::string> m_docGuard;
    std::unique_ptr<CSkyfendGameEngine> m_engine;
};

}  // namespace

// Both folders start out empty, so the title has to open without a saved game and without a data
// file.
TEST_F(SavedGameLaunchTest, NoFileOpensTheTitle) { EXPECT_EQ(FirstScreen(), "TitleScreen"); }

TEST_F(SavedGameLaunchTest, AGoodFileOpensTheBriefingOfItsMission)
{
    ASSERT_TRUE(test::WriteFile(m_docs.File("save.dat"), Archive("18")));
    // Cleared so that the check below proves the launch itself sets the global engine pointer.
    g_pGameEngine = nullptr;
    EXPECT_EQ(FirstScreen(), "ReadyToStart");
    EXPECT_EQ(g_pGameEngine, m_engine.get());
    EXPECT_EQ(m_engine->m_difficulty, 1);
    EXPECT_EQ(m_engine->m_curMission, 5);
    EXPECT_EQ(m_engine->m_score, 12345);
}

// Mission 0 is the only fault in this file; a cool-down left of 0 is allowed. The launch must
// carry on to the title as if there had been no file.
TEST_F(SavedGameLaunchTest, ADamagedFileOpensTheTitleAndGoes)
{
    ASSERT_TRUE(test::WriteFile(m_docs.File("save.dat"), Archive("18", "1 0 12345 100 10 2 1 0 7 3 2 4\n")));
    test::LogCapture log;
    EXPECT_EQ(FirstScreen(), "TitleScreen");
    // Counts the one message instead of comparing the whole log, which leaves room for other lines
    // written during a launch.
    EXPECT_EQ(Count(log.Text(), "Saved game rejected: mission 0 out of range\n"), 1) << log.Text();
    EXPECT_FALSE(Exists(m_docs.File("save.dat")));
    EXPECT_EQ(m_engine->m_curMission, 0);
}
