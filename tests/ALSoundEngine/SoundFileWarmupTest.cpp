/*
 * Checks that reading sound files ahead of time changes nothing but when they are read. A table of
 * good and faulty files is written to a temporary folder and loaded through the manager twice,
 * with and without a preload, and the console text and buffer sizes must agree. The other tests
 * use the warm-up directly: a listed path yields its reading once, and a dropped warm-up leaves
 * loading to read the file itself. A fault found early must still be reported only when its sound
 * is loaded.
 */
#include <string>
#include <vector>

#include "ALSoundEngine/ALSound.h"
#include "ALSoundEngine/ALSoundManager.h"
#include "ALSoundEngine/SoundEngineEffect.h"
#include "ALSoundEngine/SoundFileReading.h"
#include "ALTestSupport.h"
#include "Utility/Paths.h"
#include "WavBuilder.h"

namespace {
// Sound files of every kind a launch can meet, good and bad, in load order.
struct SoundCase
{
    const char* name;
    std::string bytes;  // empty: the file is absent
};

// The order matters, as the expected sizes and the order of the error messages follow it. The
// repeated tone.wav must stay last, because one test removes it with pop_back.
std::vector<SoundCase> Cases()
{
    wav::Format stereo8;
    stereo8.channels = 2;
    stereo8.bits = 8;
    wav::Format deep;
    deep.bits = 24;
    const std::string tone = wav::Tone(22050, 440.0, 9000.0, 0.05);
    return {
        {"tone.wav", wav::ToneFile(0.05)},
        {"absent.wav", ""},
        {"stereo8.wav", wav::Simple(stereo8, wav::Bytes(400))},
        // The data chunk claims more than the file holds.
        {"cut.wav", wav::Riff(wav::Chunk("fmt ", wav::Fmt(wav::Format{})) + wav::Chunk("data", tone, 90000))},
        {"text.wav", "not a sound at all"},
        {"deep.wav", wav::Simple(deep, wav::Bytes(300))},
        {"tone.wav", wav::ToneFile(0.05)},  // a second load of a cached name
    };
}

// What one launch leaves behind, kept so that two launches can be compared whole.
struct Loaded
{
    std::string console;
    std::vector<uint32_t> sizes;  // each load's buffer bytes, 0 when it has none
};

class SoundFileWarmupTest : public altest::EngineFixture
{
protected:
    // Absent cases are skipped here, so loading them meets a file that really is not there.
    void SetUp() override
    {
        altest::EngineFixture::SetUp();
        for (const SoundCase& c : Cases())
            if (!c.bytes.empty())
                Write(c.name, c.bytes);
    }

    // Starts the manager, reads the files ahead when asked, then loads them
    // in order as the launch does.
    Loaded LoadAll(bool ahead)
    {
        test::FactoryGuard factory;
        altest::Loopback loopback;
        altest::ScopedOpener opener(loopback.Opener());
        test::ScopedGlobal<std::string> data(g_dataPath, m_dir.Path());
        ALSoundManager manager;
        test::ScopedGlobal<CSoundManager*> global(g_soundManager, &manager);
        Loaded loaded;
        testing::internal::CaptureStdout();
        manager.Init();
        std::vector<std::string> names;
        for (const SoundCase& c : Cases())
            names.push_back(c.name);
        // Kept in a variable until the function returns, because destroying a warm-up discards the
        // readings nobody has taken yet. Being declared after the manager, it is also destroyed
        // before it.
        std::unique_ptr<CSoundPreload> preload = ahead ? manager.StartPreload(names) : nullptr;
        for (const std::string& name : names) {
            // The cast is to a reference, so a sound of another type throws instead of giving a
            // null to follow.
            auto& sound = dynamic_cast<ALSound&>(*manager.Load(name));
            // The result of the size call is not checked: a load that failed has no effect to ask
            // about, and held then stays 0, which is what the expected list has for it.
            uint64_t held = 0;
            uint64_t claimed = 0;
            SoundEngine_GetEffectDataSizes(sound.m_effectId, held, claimed);
            loaded.sizes.push_back(uint32_t(held));
        }
        // Taken before the teardown, so the text covers only the start and the loads.
        loaded.console = testing::internal::GetCapturedStdout();
        SoundEngine_Teardown();
        return loaded;
    }
};
}  // namespace

TEST_F(SoundFileWarmupTest, FilesReadAheadLoadAsTheyWouldInPlace)
{
    const Loaded inPlace = LoadAll(false);
    const Loaded ahead = LoadAll(true);
    EXPECT_EQ(ahead.console, inPlace.console);
    EXPECT_EQ(ahead.sizes, inPlace.sizes);

    // What both give: the good files loaded, each fault reported where it is met.
    const std::vector<uint32_t> sizes = {4410, 0, 400, 2204, 0, 0, 4410};
    // By position: tone.wav 4410, absent.wav 0, stereo8.wav its 400 bytes, cut.wav the 2204 it
    // holds and not the 90000 it claims, text.wav and deep.wav 0, and tone.wav again 4410.
    // Comparing the two runs alone would also pass if both were wrong in the same way.
    EXPECT_EQ(ahead.sizes, sizes);
    const std::string& console = ahead.console;
    const std::string absent = "Error opening file: -43\nError opening file: -43\nError loading file info: -43\n"
                               "Error loading looping file info: -43\nSound " +
                               m_dir.File("absent.wav") + ": missing or not a regular file\n";
    const size_t absentAt = console.find(absent);
    const size_t cutAt = console.find("Sound " + m_dir.File("cut.wav") +
                                      ": its data chunk claims 90000 bytes but holds 2204\n");
    const size_t textAt = console.find("Sound " + m_dir.File("text.wav") + ": not a WAV file\n");
    const size_t deepAt = console.find("Sound " + m_dir.File("deep.wav") + ": unsupported sample format\n");
    // These come before the order checks because npos is the largest size_t: a missing last
    // message would still pass as "later".
    ASSERT_NE(absentAt, std::string::npos) << console;
    ASSERT_NE(cutAt, std::string::npos) << console;
    ASSERT_NE(textAt, std::string::npos) << console;
    ASSERT_NE(deepAt, std::string::npos) << console;
    EXPECT_LT(absentAt, cutAt);
    EXPECT_LT(cutAt, textAt);
    EXPECT_LT(textAt, deepAt);
}

TEST_F(SoundFileWarmupTest, EachReadingIsTakenOnceWhateverTheOrderOfAsking)
{
    std::vector<std::string> paths;
    // Each path may be listed only once here, since the loop below expects a second Take of it to
    // give null. The condition skips adjacent repeats only, so the final tone.wav gets in and is
    // removed by pop_back.
    for (const SoundCase& c : Cases())
        if (paths.empty() || paths.back() != m_dir.File(c.name))
            paths.push_back(m_dir.File(c.name));
    paths.pop_back();  // the repeated name
    {
        SoundFileWarmup warmup(paths);
        EXPECT_EQ(SoundFileWarmup::Take(m_dir.File("unlisted.wav")), nullptr);
        // Asks for the last file first, when its reading may not be ready; Take must still give it
        // and not null. Faulty and absent files have a reading too, which carries their error
        // codes.
        for (auto path = paths.rbegin(); path != paths.rend(); ++path) {
            std::unique_ptr<SoundFileReading> reading = SoundFileWarmup::Take(*path);
            ASSERT_NE(reading, nullptr) << *path;
            const SoundFileReading direct = ReadSoundFile(*path);
            EXPECT_EQ(reading->openResult, direct.openResult) << *path;
            EXPECT_EQ(reading->readResult, direct.readResult) << *path;
            EXPECT_EQ(reading->byteCount, direct.byteCount) << *path;
            EXPECT_EQ(reading->claimedBytes, direct.claimedBytes) << *path;
            EXPECT_EQ(reading->data, direct.data) << *path;
            EXPECT_EQ(SoundFileWarmup::Take(*path), nullptr) << "taken twice: " << *path;
        }
    }
    EXPECT_EQ(SoundFileWarmup::Take(paths.front()), nullptr) << "nothing is held once the warm-up has gone";
}

TEST_F(SoundFileWarmupTest, ADroppedWarmupLeavesTheFilesToBeReadInPlace)
{
    const std::string path = m_dir.File("tone.wav");
    { SoundFileWarmup warmup({path, m_dir.File("stereo8.wav")}); }
    // The warm-up went out of scope untaken, so its reading is gone, whether or not the file had
    // been read by then.
    EXPECT_EQ(SoundFileWarmup::Take(path), nullptr);
    altest::Loopback loopback;
    altest::ScopedOpener opener(loopback.Opener());
    ASSERT_EQ(SoundEngine_Initialize(44100.0f), 0);
    uint32_t id = 0;
    EXPECT_EQ(SoundEngine_LoadEffect(path.c_str(), &id), 0);
    uint64_t held = 0;
    uint64_t claimed = 0;
    ASSERT_TRUE(SoundEngine_GetEffectDataSizes(id, held, claimed));
    // For a whole file the held and claimed sizes agree; they differ when the data chunk promises
    // more than is there, as in cut.wav.
    EXPECT_EQ(held, 4410u);
    EXPECT_EQ(claimed, 4410u);
    SoundEngine_Teardown();
}
