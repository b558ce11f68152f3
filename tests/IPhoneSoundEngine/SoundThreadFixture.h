#pragma once
// An audio-queue sound manager on the manual sink, driven by the test on
// its own thread: Drain carries out the queued requests and the buffer
// callbacks, Advance plays frames.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "../ALSoundEngine/WavBuilder.h"
#include "IPhoneSoundEngine/AudioQueue.h"
#include "IPhoneSoundEngine/IPhoneSoundManager.h"
#include "Platform/AudioDevice.h"
#include "Platform/ManualAudioSink.h"
#include "SoundEngine/SoundInstance.h"
#include "Utility/Paths.h"
#include "support/TestSupport.h"

namespace aqtest {

constexpr uint32_t kBufferFrames = 2940;
constexpr uint32_t kBufferBytes = 11760;

// count samples of the ramp k mod 65536, as 16-bit little-endian.
inline std::string Ramp16(size_t count, size_t first = 0)
{
    std::string out;
    for (size_t k = first; k < first + count; ++k)
        out += wav::U16(uint16_t(k));
    return out;
}

// count samples of the ramp k mod 256, as unsigned bytes.
inline std::string Ramp8(size_t count)
{
    std::string out;
    for (size_t k = 0; k < count; ++k)
        out += char(uint8_t(k));
    return out;
}

// A 16-bit stereo 44.1 kHz file of frames frames; first offsets its ramp.
inline std::string StereoFile(size_t frames, size_t first = 0)
{
    wav::Format format;
    format.channels = 2;
    format.rate = 44100;
    return wav::Simple(format, Ramp16(2 * frames, first));
}

inline std::vector<uint8_t> Bytes(const std::string& text) { return {text.begin(), text.end()}; }

// Empty when equal, else where and how the two byte strings first differ.
inline std::string Difference(const std::vector<uint8_t>& got, const std::vector<uint8_t>& want)
{
    size_t at = 0;
    while (at < got.size() && at < want.size() && got[at] == want[at])
        ++at;
    if (at == got.size() && at == want.size())
        return "";
    auto byte = [](const std::vector<uint8_t>& v, size_t i) { return i < v.size() ? std::to_string(v[i]) : "end"; };
    return "sizes " + std::to_string(got.size()) + " and " + std::to_string(want.size()) + ", first difference at byte " +
           std::to_string(at) + ": " + byte(got, at) + " instead of " + byte(want, at);
}

inline std::string DataOf(size_t frames, size_t first = 0) { return Ramp16(2 * frames, first); }

// Sets an environment variable for the scope.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const std::string& value) : m_name(name)
    {
        if (const char* old = std::getenv(name)) {
            m_saved = old;
            m_had = true;
        }
        setenv(name, value.c_str(), 1);
    }
    ~ScopedEnv()
    {
        if (m_had)
            setenv(m_name, m_saved.c_str(), 1);
        else
            unsetenv(m_name);
    }
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* m_name;
    std::string m_saved;
    bool m_had = false;
};

class ManualSinkFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        Platform::UseManualAudioSink(true);
        Sink().Clear();
        m_manager.SetRunLoopSlice(0.0);
        ASSERT_TRUE(m_manager.InitWithoutThread());
        m_manager.SoundThreadInit();
        ASSERT_EQ(Platform::OpenAudioSink(), Platform::AudioSink::Manual);
    }
    void TearDown() override
    {
        m_manager.Shutdown();
        Platform::UseManualAudioSink(false);
        Sink().Clear();
    }

    static Platform::ManualAudioSink& Sink() { return Platform::TheManualAudioSink(); }

    void Write(const std::string& name, const std::string& bytes) { ASSERT_TRUE(test::WriteFile(m_dir.File(name), bytes)); }

    std::shared_ptr<CSoundInstance> Play(const std::string& name, bool loop = false)
    {
        testing::internal::CaptureStdout();
        std::shared_ptr<CSoundInstance> instance = m_manager.Play(name, loop);
        testing::internal::GetCapturedStdout();
        return instance;
    }

    void Drain() { m_manager.SoundThreadUpdate(); }
    // Plays frames, then lets the channels refill.
    void Advance(size_t frames)
    {
        Sink().Advance(frames);
        Drain();
    }

    CAudioQueue& Channel(int index)
    {
        auto it = m_manager.Channels().begin();
        std::advance(it, index);
        return **it;
    }
    std::vector<uint8_t> Played(int index) { return Sink().Consumed(Channel(index).m_queue.get()); }
    int EnqueuedBuffers(int index)
    {
        int count = 0;
        for (auto* buffer : Channel(index).m_buffers)
            count += buffer->enqueued;
        return count;
    }

    test::FactoryGuard m_factory;
    test::TempDir m_dir;
    test::ScopedGlobal<std::string> m_data{g_dataPath, m_dir.Path()};
    IPhoneSoundManager m_manager;
    test::ScopedGlobal<CSoundManager*> m_global{g_soundManager, &m_manager};
};

}  // namespace aqtest
