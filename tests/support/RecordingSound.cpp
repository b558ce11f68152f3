/*
 * Puts logging sounds behind the factory's class names and a private manager behind the global
 * one. The objects created share one block holding the log pointer, missing files, loads and the
 * sustain switch, so a change made through RecordingSounds reaches sounds that already exist.
 */
#include "support/RecordingSound.h"

#include "Utility/Factory.h"

namespace test {

RecordingSounds::RecordingSounds(std::vector<std::string>& log)
    : m_shared(std::make_shared<Shared>()), m_savedManager(g_soundManager)
{
    m_shared->log = &log;
    // The creators capture their own shared pointer, not this object, so the block lives as long
    // as they or their sounds do.
    std::shared_ptr<Shared> shared = m_shared;
    g_factory.RegisterClass<CSound, RecordingSound>("Sound", [shared] { return new RecordingSound(shared); });
    g_factory.RegisterClass<CSoundInstance, RecordingSoundInstance>(
        "SoundInstance", [shared] { return new RecordingSoundInstance(shared); });
    g_soundManager = &m_manager;
}

RecordingSounds::~RecordingSounds()
{
    // Cached sounds may outlive the scope in widgets; they must not log.
    m_shared->log = nullptr;
    g_soundManager = m_savedManager;
}

bool RecordingSound::Load(const std::string& file)
{
    // Failed loads are listed and named too.
    m_shared->loads.push_back(file);
    m_name = file;
    return m_shared->missing.count(file) == 0;
}

void RecordingSoundInstance::Play(bool loop)
{
    CSoundInstance::Play(loop);
    // Tracked even without sustain, though IsPlaying then reports false.
    m_playing = true;
    Log(loop ? "play loop" : "play");
}

void RecordingSoundInstance::Stop(bool decay)
{
    CSoundInstance::Stop(decay);
    m_playing = false;
    if (m_shared->sustain)
        Log("stop");
}

bool RecordingSoundInstance::IsPlaying() { return m_shared->sustain && m_playing; }

void RecordingSoundInstance::SetLooping(bool looping)
{
    CSoundInstance::SetLooping(looping);
    if (m_shared->sustain)
        Log(looping ? "looping 1" : "looping 0");
}

void RecordingSoundInstance::Log(const std::string& what)
{
    if (m_shared->log)
        m_shared->log->push_back(what + " " + (m_sound ? m_sound->m_name : ""));
}

}  // namespace test
