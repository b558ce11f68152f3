#pragma once
// An OpenAL loopback device for the effect engine, and fixtures that leave
// the engine, its opener and the globals as they found them.
#include <AL/al.h>
#include <AL/alc.h>
#include <AL/alext.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "ALSoundEngine/SoundEngine.h"
#include "ALSoundEngine/SoundEngineOpener.h"
#include "support/TestSupport.h"

namespace altest {

constexpr int kRate = 44100;

// Puts the engine's opener back when the scope ends.
class ScopedOpener
{
public:
    explicit ScopedOpener(SoundEngineOpener opener) : m_saved(SoundEngine_SetOpener(std::move(opener))) {}
    ~ScopedOpener() { SoundEngine_SetOpener(std::move(m_saved)); }
    ScopedOpener(const ScopedOpener&) = delete;
    ScopedOpener& operator=(const ScopedOpener&) = delete;

private:
    SoundEngineOpener m_saved;
};

// A mono 16-bit 44100 Hz loopback device: sources advance only in Render.
class Loopback
{
public:
    ~Loopback();
    SoundEngineOpener Opener();
    // Renders frames of output.
    std::vector<int16_t> Render(size_t frames);

    // Leave the context current on close, so a test can look at names after teardown.
    bool m_keepContext = false;
    ALCdevice* m_device = nullptr;
    ALCcontext* m_keptContext = nullptr;
};

// Largest absolute sample from index skip on.
int Peak(const std::vector<int16_t>& samples, size_t skip = 64);

ALint SourceInt(ALuint source, ALenum param);
float SourceFloat(ALuint source, ALenum param);
ALint BufferInt(ALuint buffer, ALenum param);

// Tears the engine down before and after each test and gives it a scratch folder.
class EngineFixture : public testing::Test
{
protected:
    void SetUp() override { SoundEngine_Teardown(); }
    void TearDown() override { SoundEngine_Teardown(); }

    std::string Write(const std::string& name, const std::string& bytes)
    {
        std::string path = m_dir.File(name);
        EXPECT_TRUE(test::WriteFile(path, bytes));
        return path;
    }

    test::TempDir m_dir;
};

// The engine on a loopback device.
class LoopbackFixture : public EngineFixture
{
protected:
    void SetUp() override
    {
        EngineFixture::SetUp();
        ASSERT_EQ(SoundEngine_Initialize(float(kRate)), 0);
    }
    void TearDown() override { EngineFixture::TearDown(); }

    Loopback m_loopback;
    ScopedOpener m_opener{m_loopback.Opener()};
};

}  // namespace altest
