/*
 * Turns play, stop and volume calls on a playback into requests queued on g_soundManager. Each
 * request carries shared_from_this(), so the instance must already be owned by a shared_ptr when
 * these are called.
 */
#include "IPhoneSoundEngine/IPhoneSoundInstance.h"

#include "SoundEngine/SoundManager.h"

void IPhoneSoundInstance::Init(std::shared_ptr<CSound> sound) { CSoundInstance::Init(std::move(sound)); }

void IPhoneSoundInstance::Play(bool loop)
{
    if (m_sound && g_soundManager)
        g_soundManager->QueuePlaySound(shared_from_this(), loop);
}

void IPhoneSoundInstance::Stop(bool)
{
    if (g_soundManager)
        g_soundManager->QueueStopSound(shared_from_this());
}

void IPhoneSoundInstance::SetVolume(float volume)
{
    CSoundInstance::SetVolume(volume);
    if (g_soundManager)
        g_soundManager->QueueChangeVolume(shared_from_this(), volume);
}
