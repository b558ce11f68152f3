#include "ALSoundEngine/SoundEngine.h"

#include <AL/al.h>

#include "ALSoundEngine/OpenALObject.h"
#include "ALSoundEngine/SoundEngineCodes.h"

namespace {
// Lives until torn down; the running game never tears it down.
OpenALObject* sOpenALObject = nullptr;
const float gMasterVolumeGain = 1.0f;

int32_t FindEffect(uint32_t effectId, SoundEngineEffect*& effect)
{
    effect = nullptr;
    if (!sOpenALObject)
        return kSoundEngineNoEngine;
    effect = sOpenALObject->Effect(effectId);
    return effect ? kSoundEngineNoError : kSoundEngineNoSuchEffect;
}
}  // namespace

int32_t SoundEngine_Initialize(float mixerOutputRate)
{
    SoundEngine_Teardown();
    sOpenALObject = new OpenALObject(mixerOutputRate, SoundEngine_CurrentOpener());
    return sOpenALObject->Initialize();
}

int32_t SoundEngine_Teardown()
{
    delete sOpenALObject;
    sOpenALObject = nullptr;
    return kSoundEngineNoError;
}

int32_t SoundEngine_LoadEffect(const char* path, uint32_t* outEffectId)
{
    if (!sOpenALObject) {
        sOpenALObject = new OpenALObject(0.0f, SoundEngine_CurrentOpener());
        if (int32_t result = sOpenALObject->Initialize(); result != 0)
            return result;
    }
    return sOpenALObject->LoadEffect(path, outEffectId);
}

int32_t SoundEngine_StartEffect(uint32_t effectId, bool loop)
{
    SoundEngineEffect* effect;
    if (int32_t result = FindEffect(effectId, effect); result != 0)
        return result;
    alGetError();
    alSourceStop(effect->Source());
    alSourcei(effect->Source(), AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    alSourcePlay(effect->Source());
    return alGetError();
}

int32_t SoundEngine_StopEffect(uint32_t effectId, bool doDecay)
{
    SoundEngineEffect* effect;
    if (int32_t result = FindEffect(effectId, effect); result != 0)
        return result;
    return effect->Stop(doDecay);
}

int32_t SoundEngine_SetEffectLevel(uint32_t effectId, float level)
{
    SoundEngineEffect* effect;
    if (int32_t result = FindEffect(effectId, effect); result != 0)
        return result;
    // A fade that runs past zero must end silent, not keep its last audible gain.
    float gain = level * gMasterVolumeGain;
    if (!(gain > 0.0f))
        gain = 0.0f;
    alGetError();
    alSourcef(effect->Source(), AL_GAIN, gain);
    return alGetError();
}

int32_t SoundEngine_SetEffectLooping(uint32_t effectId, bool loop)
{
    SoundEngineEffect* effect;
    if (int32_t result = FindEffect(effectId, effect); result != 0)
        return result;
    alGetError();
    alSourcei(effect->Source(), AL_LOOPING, loop ? AL_TRUE : AL_FALSE);
    return alGetError();
}

bool SoundEngine_IsEffectPlaying(uint32_t effectId)
{
    SoundEngineEffect* effect;
    if (FindEffect(effectId, effect) != 0)
        return false;
    ALint state = AL_STOPPED;
    alGetSourcei(effect->Source(), AL_SOURCE_STATE, &state);
    // Never started (initial) and paused both count as playing.
    return state != AL_STOPPED;
}

int32_t SoundEngine_SetListenerPosition(float x, float y, float z)
{
    if (!sOpenALObject)
        return kSoundEngineNoEngine;
    // Without a context OpenAL's error state says so.
    alGetError();
    alListener3f(AL_POSITION, x, y, z);
    return alGetError();
}
