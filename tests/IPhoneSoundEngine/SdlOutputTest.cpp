/*
 * Runs the sound manager with its real thread and checks which output it opens and what comes out.
 * PlayThrough starts the manager, plays a file, notes the open sink and shuts down again. The SDL
 * driver is chosen through environment variables, which must be set before that call. One test
 * captures the samples through SDL's disk driver, the other makes SDL fail and expects the null
 * sink instead.
 */
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <thread>

#include "SoundThreadFixture.h"

using aqtest::kBufferFrames;
using aqtest::ScopedEnv;

namespace {
// The real sound thread on whichever SDL driver the test names.
class SdlOutput : public testing::Test
{
protected:
    void SetUp() override { m_manager.SetRunLoopSlice(0.02); }

    // Starts the manager, plays name once and lets it finish.
    void PlayThrough(const std::string& name, std::chrono::milliseconds wait)
    {
        testing::internal::CaptureStdout();
        ASSERT_TRUE(m_manager.Init());
        m_manager.Play(name, false);
        std::this_thread::sleep_for(wait);
        // Has to be read before Shutdown, after which no sink is open.
        m_sinkWhilePlaying = Platform::OpenAudioSink();
        m_manager.Shutdown();
        m_printed = testing::internal::GetCapturedStdout();
    }

    // The order matters: m_data needs the path of m_dir, and m_global the address of m_manager.
    // Destruction runs the other way round.
    test::FactoryGuard m_factory;
    test::TempDir m_dir;
    test::ScopedGlobal<std::string> m_data{g_dataPath, m_dir.Path()};
    IPhoneSoundManager m_manager;
    test::ScopedGlobal<CSoundManager*> m_global{g_soundManager, &m_manager};
    Platform::AudioSink m_sinkWhilePlaying = Platform::AudioSink::None;
    std::string m_printed;
};
}  // namespace

TEST_F(SdlOutput, TheDiskDriverCapturesTheRampUnbroken)
{
    const std::string data = aqtest::DataOf(2 * kBufferFrames, 3);
    ASSERT_TRUE(test::WriteFile(m_dir.File("ramp.wav"), aqtest::StereoFile(2 * kBufferFrames, 3)));
    ScopedEnv driver("SDL_AUDIODRIVER", "disk");
    ScopedEnv file("SDL_DISKAUDIOFILE", m_dir.File("capture.raw"));
    PlayThrough("ramp.wav", std::chrono::milliseconds(600));
    EXPECT_EQ(m_sinkWhilePlaying, Platform::AudioSink::Sdl);
    EXPECT_EQ(Platform::OpenAudioSink(), Platform::AudioSink::None);
    const std::string captured = test::ReadFile(m_dir.File("capture.raw"));
    EXPECT_GT(captured.size(), data.size());
    // Silence may surround the ramp, so the capture is longer than the data. Finding the data as
    // one piece shows that no gap fell between the buffers.
    EXPECT_NE(captured.find(data), std::string::npos) << "captured " << captured.size() << " bytes";
    EXPECT_EQ(m_printed.find("No sound output"), std::string::npos) << m_printed;
}

TEST_F(SdlOutput, WithoutADeviceTheNullSinkPlaysSilentlyInTime)
{
    struct Row
    {
        const char* driver;
        const char* error;
    };
    // One driver name that SDL does not know, and one real driver without a device. Both rows use
    // the same manager, so Init must work again after a Shutdown.
    for (Row row : {Row{"nosuch", "nosuch"}, Row{"alsa", "ALSA"}}) {
        SCOPED_TRACE(row.driver);
        struct stat info;
        if (std::string(row.driver) == "alsa" && stat("/dev/snd", &info) == 0)
            continue;  // a machine with a sound card opens it
        // Four buffers: the last is read only after the sink has played one.
        ASSERT_TRUE(test::WriteFile(m_dir.File("blip.wav"), aqtest::StereoFile(4 * kBufferFrames)));
        ScopedEnv driver("SDL_AUDIODRIVER", row.driver);
        test::LogCapture log;
        PlayThrough("blip.wav", std::chrono::milliseconds(700));
        EXPECT_EQ(m_sinkWhilePlaying, Platform::AudioSink::Null);
        const std::string text = log.Text();
        // One newline means one log line: the failure is reported once, with the driver's own
        // error in it.
        EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1) << text;
        EXPECT_NE(text.find("No sound output"), std::string::npos) << text;
        EXPECT_NE(text.find(row.error), std::string::npos) << text;
        const CAudioQueue& channel = *m_manager.Channels().front();
        EXPECT_FALSE(channel.m_busy) << "the sound completed";
        EXPECT_TRUE(channel.m_done);
        // Counted in frames. Reaching the end proves that the null sink really consumed buffers,
        // since three are filled up front and the fourth needs a played one.
        EXPECT_EQ(channel.m_currentPacket, 4 * kBufferFrames);
    }
}
