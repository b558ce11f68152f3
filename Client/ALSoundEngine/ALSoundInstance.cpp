/*
 * Passes playback calls on to the effect engine by the id stored in the ALSound, so an instance
 * keeps no OpenAL state of its own.
 */
#include "ALSoundEngine/ALSoundInstance.h"

#include "ALSoundEngine/ALSound.h"
#include "ALSoundEngine/SoundEngine.h"

uint32_t ALSoundInstance::EffectId() const
{
    // No sound, or one of another type, gives id 0; the engine then finds no effect and IsPlaying
    // returns false.
    auto* sound = dynamic_cast<ALSound*>(GetSound().get());
    return sound ? sound->m_effectId : 0;
}

void ALSoundInstance::Play(bool loop)
{
    CSoundInstance::Play(loop);
    StopFading(1.0f);
    SoundEngine_StartEffect(EffectId(), loop);
}

void ALSoundInstance::Stop(bool decay)
{
    CSoundInstance::Stop(decay);
    StopFading(1.0f);
    SoundEngine_StopEffect(EffectId(), decay);
}

bool ALSoundInstance::IsPlaying() { return SoundEngine_IsEffectPlaying(EffectId()); }

void ALSoundInstance::SetLooping(bool looping)
{
    m_looping = looping;
    SoundEngine_SetEffectLooping(EffectId(), looping);
}

void ALSoundInstance::SetVolume(float volume)
{
    CSoundInstance::SetVolume(volume);
    SoundEngine_SetEffectLevel(EffectId(), volume);
}
