/*
 * Turns calls into the sound engine into text lines in one process-wide log, which tests search
 * with Count. Init runs before the fakes are registered, and the guard and global members wrap
 * each test's own manager.
 */
#pragma once
// A logging stand-in for a sound back end, registered as "Sound" and
// "SoundInstance", and a fixture that installs it with a fresh manager.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "SoundEngine/Sound.h"
#include "SoundEngine/SoundInstance.h"
#include "SoundEngine/SoundManager.h"
#include "support/TestSupport.h"
#include "Utility/Factory.h"

namespace fake {

inline std::vector<std::string>& Log()
{
    static std::vector<std::string> log;
    return log;
}

class Sound : public CSound
{
public:
    // Failure is the fixed answer, yet the manager still hands the sound out, so tests play sounds
    // that never loaded.
    bool Load(const std::string& file) override
    {
        Log().push_back("load " + file);
        return false;
    }
};

class Instance : public CSoundInstance
{
public:
    void Play(bool loop) override
    {
        CSoundInstance::Play(loop);
        Log().push_back(loop ? "play loop" : "play once");
        m_playing = true;
    }
    void Stop(bool decay) override
    {
        CSoundInstance::Stop(decay);
        m_playing = false;
    }
    bool IsPlaying() override { return m_playing; }
    void SetVolume(float volume) override
    {
        CSoundInstance::SetVolume(volume);
        Log().push_back("volume");
    }
    // The base update runs first, so a fade still advances when m_alive is false. Returning false
    // makes the manager drop the instance even while it plays.
    bool Update(float dt) override { return CSoundInstance::Update(dt) && m_alive; }

    bool m_playing = false;
    bool m_alive = true;
};

inline size_t Count(const std::string& entry)
{
    size_t count = 0;
    for (const std::string& line : Log())
        count += line == entry;
    return count;
}

class SoundFixture : public testing::Test
{
protected:
    void SetUp() override
    {
        Log().clear();
        ASSERT_TRUE(m_manager.Init());
        // Init puts the generic classes under these same names, so the fakes must follow it to
        // take their place.
        g_factory.RegisterClass<CSound, Sound>("Sound");
        g_factory.RegisterClass<CSoundInstance, Instance>("SoundInstance");
    }

    static Instance& AsFake(const std::shared_ptr<CSoundInstance>& instance)
    {
        return dynamic_cast<Instance&>(*instance);
    }

    test::FactoryGuard m_factory;
    CSoundManager m_manager;
    // Declared after m_manager so that it is destroyed first, while the manager still exists.
    test::ScopedGlobal<CSoundManager*> m_global{g_soundManager, &m_manager};
};

}  // namespace fake
