// A player file being replaced when the game is killed: a child process
// writes one file over and over through the game's own save function, and
// is killed at a random moment. Whatever the moment, the file must be there,
// be one of the two versions byte for byte, and load.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <ostream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "Game/SavedGame.h"
#include "Game/SkyfendGameEngine.h"
#include "GameEngine/GameState.h"
#include "SoundEngine/SoundManager.h"
#include "Utility/Logging.h"
#include "Utility/Paths.h"
#include "support/TestSupport.h"

namespace {

// Each round forks one child and kills it once, so the requested sleeps add up to at most 350 ×
// 3000 µs, about one second per player file.
constexpr int kRounds = 350;
constexpr int kMaxDelayMicroseconds = 3000;

// How one player file is written in version A or B, and what loading it
// must give back.
struct PlayerFile
{
    // Serves as the target's file name, as part of the folder and test names, and as the prefix a
    // leftover temporary must carry.
    const char* name;
    // Sets the engine's fields for the version and then saves. The parent uses it to get the
    // reference bytes and the child to write in its loop, so the same version must give the same
    // bytes in both.
    std::function<void(CSkyfendGameEngine&, bool b)> write;
    // True when the engine's loader accepts the file as version B (b) or A.
    std::function<bool(CSkyfendGameEngine&, const std::string& bytes, bool b)> loads;
};

// The fields differ between the versions, so a loaded value tells which one was in the file.
void SetOptions(CSkyfendGameEngine& engine, bool b)
{
    engine.m_tiltSensitivity = b ? 0.75f : 0.25f;
    engine.m_soundEnabled = !b;
    engine.m_vibrationEnabled = b;
    engine.m_difficultyUnlocked = b ? 2 : 1;
}

void SetScores(CSkyfendGameEngine& engine, bool b)
{
    // The child inherits the engine as the previous round's load left it. Clearing the tables
    // first makes the bytes depend on b alone; otherwise a stray entry would make a whole file
    // look torn.
    for (auto& table : engine.m_highScores)
        table.fill(CSkyfendGameEngine::HighScore());
    engine.m_highScores[0][0] = {b ? 2300 : 900, b ? 4 : 2, "Sat Dec 19 17:00:00 2026\n"};
    engine.m_highScores[1][2] = {b ? 77 : 55, 1, "Sun Dec 20 09:30:00 2026\n"};
}

void SetGame(CSkyfendGameEngine& engine, bool b)
{
    engine.m_difficulty = b ? 1 : 0;
    engine.m_curMission = b ? 4 : 2;
    engine.m_score = b ? 2300 : 900;
    engine.m_lives = b ? 1 : 3;
    engine.m_hits = b ? 23 : 9;
}

const PlayerFile kFiles[] = {
    {"options.flx",
     [](CSkyfendGameEngine& e, bool b) {
         SetOptions(e, b);
         e.SaveOptions();
     },
     [](CSkyfendGameEngine& e, const std::string&, bool b) {
         // Starts from the opposite version, so a load that changes nothing fails: for B the
         // sensitivity is 0.25 before the call and must be 0.75 after it.
         SetOptions(e, !b);
         e.LoadOptions();
         return e.m_tiltSensitivity == (b ? 0.75f : 0.25f) && e.m_soundEnabled == !b &&
                e.m_difficultyUnlocked == (b ? 2 : 1);
     }},
    {"highscores.flx",
     [](CSkyfendGameEngine& e, bool b) {
         SetScores(e, b);
         e.SaveHighScores();
     },
     [](CSkyfendGameEngine& e, const std::string&, bool b) {
         // As with the options, the other version's scores are in place first, so 2300 can't be
         // left over from the setup when B is expected.
         SetScores(e, !b);
         return e.LoadHighScores() && e.m_highScores[0][0].m_score == (b ? 2300 : 900) &&
                e.m_highScores[1][2].m_score == (b ? 77 : 55) &&
                e.m_highScores[0][0].m_date == "Sat Dec 19 17:00:00 2026\n";
     }},
    {"save.dat",
     [](CSkyfendGameEngine& e, bool b) {
         SetGame(e, b);
         e.SaveGameState();
     },
     [](CSkyfendGameEngine&, const std::string& bytes, bool b) {
         // Checks the bytes already read through the parser, without loading them into the engine.
         // The record is tested before its fields because a rejected file has none.
         const SavedGameParse parsed = ParseSavedGame(bytes);
         return parsed.record && parsed.record->m_curMission == (b ? 4 : 2) &&
                parsed.record->m_score == (b ? 2300 : 900);
     }},
};

void PrintTo(const PlayerFile& file, std::ostream* out) { *out << file.name; }

unsigned KillSeed()
{
    // The value is read as decimal, and text that is no number gives seed 0. A fixed seed repeats
    // the sequence of delays, not the exact instruction at which a child dies, since scheduling
    // still varies.
    if (const char* fixed = std::getenv("FLAK_KILL_SEED"))
        return unsigned(std::strtoul(fixed, nullptr, 10));
    return std::random_device()();
}

// Kills and reaps the writer however the test leaves.
class Writer
{
public:
    explicit Writer(pid_t pid) : m_pid(pid) {}
    ~Writer() { Stop(); }
    Writer(const Writer&) = delete;
    Writer& operator=(const Writer&) = delete;

    // Returns true if SIGKILL ended the child, or if there is nothing left to stop. A child that
    // exited by itself gives false: it stays a zombie until waitpid, so the signal changes nothing
    // and the status shows its own exit.
    bool Stop()
    {
        // A pid of 0 or -1 must not reach kill, which would then signal a whole process group or
        // every process it may signal.
        if (m_pid <= 0)
            return true;
        kill(m_pid, SIGKILL);
        int status = 0;
        const bool reaped = waitpid(m_pid, &status, 0) == m_pid;
        // Once reaped, the pid may be given to another process. Clearing it turns the destructor's
        // second Stop into a no-op.
        m_pid = 0;
        return reaped && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
    }

private:
    pid_t m_pid;
};

class KillDuringSaveTest : public testing::TestWithParam<PlayerFile>
{
protected:
    // The process id in the folder name keeps test processes running side by side apart. Members
    // are built in declaration order: the folder name comes first because m_docGuard needs it, and
    // the engine last, so that it lives entirely within the guards.
    KillDuringSaveTest()
        : m_folder(std::string(FLAK_BINARY_DIR) + "/kill-during-save/" + GetParam().name + "-" +
                   std::to_string(getpid())),
          m_engineGuard(g_pGameEngine, nullptr), m_docGuard(g_docPath, m_folder),
          m_soundGuard(g_soundManager, nullptr), m_logGuard(Logging::filter, 255)
    {
        std::filesystem::remove_all(m_folder);
        std::filesystem::create_directories(m_folder);
        // A saved game is written only while a mission is on the stack.
        m_engine.m_stateStack.push_back(std::make_shared<CGameState>("ReadyToStart"));
    }
    ~KillDuringSaveTest() override { std::filesystem::remove_all(m_folder); }

    std::string Target() const { return m_folder + "/" + GetParam().name; }

    // The bytes of version A or B as the game writes them.
    std::string Version(bool b)
    {
        // Leaves the written version on disk as well as returning it, so the last call decides
        // what the folder holds.
        GetParam().write(m_engine, b);
        return test::ReadFile(Target());
    }

    // Starts a child that writes A and B in turn until it is killed; returns
    // once it has begun.
    pid_t StartWriter()
    {
        // The pipe tells the parent that the child is running, so the random delay is counted from
        // the start of the writing and not from the fork.
        int ready[2];
        if (pipe(ready) != 0)
            return -1;
        const pid_t pid = fork();
        if (pid == 0) {
            close(ready[0]);
            const char started = 1;
            // _exit ends the child without running destructors, which would otherwise delete the
            // folder the parent still uses.
            if (write(ready[1], &started, 1) != 1)
                _exit(1);
            // Has no way out but the kill, so the child never returns into the test framework. It
            // begins with B because A is on disk before the first round.
            for (bool b = true;; b = !b)
                GetParam().write(m_engine, b);
        }
        // The parent must close its write end before reading. If the child dies without sending
        // its byte, read then meets end of file and returns 0 instead of blocking.
        close(ready[1]);
        char started = 0;
        const bool began = pid > 0 && read(ready[0], &started, 1) == 1;
        close(ready[0]);
        // A child that was forked but sent no byte is killed and reaped here, since the caller
        // gets -1 and could not do it.
        if (!began && pid > 0)
            Writer{pid}.Stop();
        return began ? pid : -1;
    }

    // Names in the folder besides the target.
    std::vector<std::string> Others() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder))
            if (entry.path().filename() != GetParam().name)
                names.push_back(entry.path().filename());
        return names;
    }

    std::string m_folder;
    test::ScopedGlobal<CGameEngine*> m_engineGuard;
    test::ScopedGlobal<std::string> m_docGuard;
    test::ScopedGlobal<CSoundManager*> m_soundGuard;
    test::ScopedGlobal<uint8_t> m_logGuard;  // every load would log each record
    CSkyfendGameEngine m_engine;
};

}  // namespace

TEST_P(KillDuringSaveTest, FileIsAlwaysOneWholeVersion)
{
    const unsigned seed = KillSeed();
    std::printf("kill seed %u (set FLAK_KILL_SEED to repeat)\n", seed);
    RecordProperty("kill_seed", std::to_string(seed));
    std::mt19937 random(seed);
    std::uniform_int_distribution<int> delay(0, kMaxDelayMicroseconds);

    // B is written before A, so the first child finds A on disk. A must differ from B, or the
    // comparison below could not tell which version survived.
    const std::string b = Version(true);
    const std::string a = Version(false);
    ASSERT_FALSE(a.empty());
    ASSERT_NE(a, b);
    ASSERT_EQ(test::ReadFile(Target()), a);

    int seenA = 0, seenB = 0, tempsLeft = 0;
    for (int round = 0; round < kRounds; ++round) {
        const pid_t pid = StartWriter();
        ASSERT_GT(pid, 0) << "round " << round;
        // A failing ASSERT returns from the test at once; the destructor then still stops the
        // child.
        Writer writer(pid);
        // The delay may be 0, so a kill can land before the first write is complete. The file is
        // then the one the previous round left, which is also a pass.
        std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
        // Stop waits for the child's end, so nothing is writing while the folder is examined
        // below.
        ASSERT_TRUE(writer.Stop()) << "round " << round;

        ASSERT_TRUE(std::filesystem::exists(Target())) << "round " << round << ": the file is gone";
        const std::string bytes = test::ReadFile(Target());
        const bool isB = bytes == b;
        ASSERT_TRUE(isB || bytes == a) << "round " << round << ": a torn file of " << bytes.size() << " bytes";
        ASSERT_TRUE(GetParam().loads(m_engine, bytes, isB)) << "round " << round << ": the file does not load";
        const std::vector<std::string> others = Others();
        // Leftovers are not removed between rounds, so the limit of one holds for all kills so far
        // and not just for the latest.
        ASSERT_LE(others.size(), 1u) << "round " << round << ": temporaries pile up";
        if (!others.empty()) {
            EXPECT_EQ(others[0].rfind(GetParam().name, 0), 0u) << "round " << round << ": " << others[0];
            ++tempsLeft;
        }
        ++(isB ? seenB : seenA);
    }
    std::printf("%s: %d kills left A, %d left B, %d left a temporary\n", GetParam().name, seenA, seenB, tempsLeft);
}

INSTANTIATE_TEST_SUITE_P(PlayerFiles, KillDuringSaveTest, testing::ValuesIn(kFiles),
                         [](const testing::TestParamInfo<PlayerFile>& info) {
                             // Test names may hold only letters, digits and underscores, so
                             // options.flx becomes options_flx.
                             std::string name = info.param.name;
                             for (char& c : name)
                                 if (c == '.')
                                     c = '_';
                             return name;
                         });
