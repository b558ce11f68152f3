/*
 * Keeps the state of one playback without producing any output: Update moves the volume by the
 * fade rate, and Play, Stop and StopFading each end a fade by zeroing that rate.
 */
#include "SoundEngine/SoundInstance.h"

#include "SoundEngine/Sound.h"

void CSoundInstance::Init(std::shared_ptr<CSound> sound) { m_sound = std::move(sound); }

bool CSoundInstance::Update(float dt)
{
    // A tiny positive rate is treated as no fade; any negative rate applies.
    if (m_fadeRate > 0.000001f || m_fadeRate < 0.0f)
        SetVolume(m_volume + m_fadeRate * dt);
    return true;
}

void CSoundInstance::Play(bool) { m_fadeRate = 0.0f; }

void CSoundInstance::Stop(bool) { m_fadeRate = 0.0f; }

bool CSoundInstance::IsPlaying() { return false; }

void CSoundInstance::SetLooping(bool looping) { m_looping = looping; }

void CSoundInstance::SetVolume(float volume) { m_volume = volume; }

// The rate is stored negated: FadeOut(0.5) makes an Update of 0.1 seconds take a volume of 1.0 to
// 0.95.
void CSoundInstance::FadeOut(float rate) { m_fadeRate = -rate; }

void CSoundInstance::StopFading(float volume)
{
    SetVolume(volume);
    m_fadeRate = 0.0f;
}

std::shared_ptr<CSound> CSoundInstance::GetSound() const { return m_sound; }
