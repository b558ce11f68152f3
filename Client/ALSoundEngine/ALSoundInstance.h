#pragma once
#include <cstdint>

#include "SoundEngine/SoundInstance.h"

// A handle onto its sound's single voice: every playback of one sound
// drives the same OpenAL source.
class ALSoundInstance : public CSoundInstance
{
public:
    // Restarts the voice at full volume; m_looping is left as it was.
    void Play(bool loop) override;
    void Stop(bool decay) override;
    // True unless the voice has stopped (never started counts as playing).
    bool IsPlaying() override;
    // Changes a playing voice without restarting it.
    void SetLooping(bool looping) override;
    void SetVolume(float volume) override;

private:
    uint32_t EffectId() const;
};
