#pragma once
#include <memory>

#include "SoundEngine/SoundInstance.h"

// A playback whose requests go to the sound thread through g_soundManager.
class IPhoneSoundInstance : public CSoundInstance
{
public:
    void Init(std::shared_ptr<CSound> sound) override;
    // Queues a play when there is a sound; the fade rate is left alone.
    void Play(bool loop) override;
    // Queues a stop; decay means nothing here.
    void Stop(bool decay) override;
    // Records the volume for the fade step, then queues it.
    void SetVolume(float volume) override;
};
