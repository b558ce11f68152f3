/*
 * Runs the sound engine where no output device can be opened and checks that it stays silent and
 * keeps answering. Two tests swap in their own opener, one giving a null device without trying
 * OpenAL and one asking OpenAL for a name it refuses; the third uses OpenAL's wave driver with no
 * output file set. The last two share one helper, which starts the manager, plays a tone, loads
 * the file directly and hands back the captured console text. That text is then checked for how
 * often and in what order the errors appear.
 */
#include <cstdlib>
#include <string>

#include "ALSoundEngine/ALSoundManager.h"
#include "ALTestSupport.h"
#include "SoundEngine/SoundInstance.h"
#include "Utility/Paths.h"
#include "WavBuilder.h"

using altest::EngineFixture;
using altest::ScopedOpener;

namespace {
// Restarts one character after each hit, so overlapping matches count too: "aa" occurs twice in
// "aaa".
size_t Occurrences(const std::string& text, const std::string& line)
{
    size_t count = 0;
    for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1))
        ++count;
    return count;
}

// Runs the game's sound start-up and one play with whatever device the opener
// gives; returns everything printed.
std::string StartAndPlay(const std::string& folder, bool& playing, int32_t& loadCode)
{
    test::FactoryGuard factory;
    test::ScopedGlobal<std::string> data(g_dataPath, folder);
    testing::internal::CaptureStdout();
    {
        // The manager lives in an inner block so that it is destroyed while stdout is still
        // captured; what its destructor prints belongs to the result.
        ALSoundManager manager;
        test::ScopedGlobal<CSoundManager*> global(g_soundManager, &manager);
        manager.Init();
        std::shared_ptr<CSoundInstance> tone = manager.Play("tone.wav", false);
        playing = tone->IsPlaying();
        tone->SetVolume(0.5f);
        tone->Stop(false);
        // Gives up this reference before Update, which then finds the stopped instance and removes
        // it.
        tone.reset();
        manager.Update(1.0 / 60.0);
        // 31 is an arbitrary marker. A failed load must leave the caller's id alone, so if the
        // value changes the code becomes -1, which matches no expected result.
        uint32_t id = 31;
        std::string path = folder + "/tone.wav";
        loadCode = SoundEngine_LoadEffect(path.c_str(), &id);
        if (id != 31)
            loadCode = -1;
    }
    return testing::internal::GetCapturedStdout();
}
}  // namespace

TEST_F(EngineFixture, OpenerGivingNoDeviceLeavesASilentEngine)
{
    int closes = 0;
    ScopedOpener opener(SoundEngineOpener{[](float, std::vector<ALCint>&) -> ALCdevice* { return nullptr; },
                                          [&](ALCdevice*, ALCcontext*) { ++closes; }});
    std::string path = Write("tone.wav", wav::ToneFile(0.05));
    testing::internal::CaptureStdout();
    // With a null device and no OpenAL error behind it the answer is 5 and nothing is printed; a
    // refused alcOpenDevice, as in the next test, prints a line instead.
    EXPECT_EQ(SoundEngine_Initialize(44100.0f), 5);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");

    // Later calls use the engine as if it had started: OpenAL, with no
    // context, refuses the buffer, and a missing file is reported as usual.
    uint32_t id = 8;
    testing::internal::CaptureStdout();
    EXPECT_EQ(SoundEngine_LoadEffect(path.c_str(), &id), AL_INVALID_OPERATION);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error generating buffer\n: a004\nError loading looping file info: 40964\n");
    testing::internal::CaptureStdout();
    EXPECT_EQ(SoundEngine_LoadEffect(m_dir.File("missing.wav").c_str(), &id), -43);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error opening file: -43\nError opening file: -43\nError loading file info: -43\n"
              "Error loading looping file info: -43\n");
    EXPECT_EQ(SoundEngine_SetListenerPosition(0, 0, 1), AL_INVALID_OPERATION) << "OpenAL's error state";
    testing::internal::CaptureStdout();
    // These ids answer 2, no such effect, and not 1, no engine: the engine object exists although
    // it has no device. 8 is the value id held before the failed loads.
    for (uint32_t effect : {0u, 1u, 8u}) {
        EXPECT_EQ(SoundEngine_StartEffect(effect, true), 2);
        EXPECT_EQ(SoundEngine_StopEffect(effect, false), 2);
        EXPECT_EQ(SoundEngine_SetEffectLevel(effect, 1.0f), 2);
        EXPECT_EQ(SoundEngine_SetEffectLooping(effect, false), 2);
        EXPECT_FALSE(SoundEngine_IsEffectPlaying(effect));
    }
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_EQ(id, 8u);
    EXPECT_EQ(alcGetCurrentContext(), nullptr);
    SoundEngine_Teardown();
    // No device was handed over, so there is none to give to the closer, even at teardown.
    EXPECT_EQ(closes, 0);
}

TEST_F(EngineFixture, FailedOpenIsReportedOnceAndTheGameRunsSilent)
{
    // The null back end refuses any device name but its own, as a missing card would.
    ScopedOpener opener(SoundEngineOpener{
        [](float, std::vector<ALCint>&) { return alcOpenDevice("no such output device"); }, nullptr});
    Write("tone.wav", wav::ToneFile(0.05));
    // Both start at values the test does not expect, so the checks below fail if the helper leaves
    // them unset.
    bool playing = true;
    int32_t load = 0;
    std::string out = StartAndPlay(m_dir.Path(), playing, load);
    // The helper loads twice, once through Play and once directly, yet the open error must not be
    // repeated with each load.
    EXPECT_EQ(Occurrences(out, "Error opening output device"), 1u) << out;
    EXPECT_EQ(out.find("Error opening output device: a004\n"), 0u) << out;
    // Each load still tries OpenAL, which refuses the buffer without a context.
    EXPECT_EQ(Occurrences(out, "Error generating buffer\n: a004\n"), 2u) << out;
    EXPECT_FALSE(playing);
    EXPECT_EQ(load, AL_INVALID_OPERATION);
}

TEST(SoundEngineWaveDriver, NoOutputFileMeansOneLineAndSilence)
{
    // The threadsafe style runs the test binary again for the child instead of only forking, so
    // OpenAL has not yet read its drivers when the environment is set. The child prints its
    // captured text to stderr, because that is the stream EXPECT_EXIT matches.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    test::TempDir dir;
    ASSERT_TRUE(test::WriteFile(dir.File("tone.wav"), wav::ToneFile(0.05)));
    // OpenAL reads its driver list once per process, so this runs in a fresh one.
    EXPECT_EXIT(
        {
            setenv("ALSOFT_DRIVERS", "wave", 1);
            setenv("ALSOFT_CONF", "", 1);
            setenv("ALSOFT_LOGLEVEL", "0", 1);
            SoundEngine_SetOpener({});
            bool playing = true;
            int32_t load = 0;
            std::string out = StartAndPlay(dir.Path(), playing, load);
            SoundEngine_Teardown();
            std::fprintf(stderr, "%s[lines %zu, playing %d, load %d]\n", out.c_str(),
                         Occurrences(out, "Error opening output device"), int(playing), int(load));
            std::exit(0);
        },
        testing::ExitedWithCode(0),
        "^Error opening output device: a004\n"
        "CSoundManager::Play\\(tone.wav\\)\n"
        "Error generating buffer\n: a004\nError loading looping file info: 40964\n"
        "CSoundManager::AddInstance adding a sound instance.\n"
        "CSoundManager::Update, removing sound instance.\n"
        "Error generating buffer\n: a004\nError loading looping file info: 40964\n"
        "\\[lines 1, playing 0, load 40964\\]\n$");
}
