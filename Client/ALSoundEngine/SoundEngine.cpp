/*
 * Keeps one engine behind free functions and reaches its effects by id. An engine is made by an
 * initialisation or by the first load that finds none, and stays until a teardown. Both start and
 * teardown can run on a thread of their own: the start is joined before the engine is used, the
 * teardown before a new engine is made. Calls that change a source look it up through FindEffect
 * and return OpenAL's error as their code. No lock guards the shared pointers, so callers must not
 * overlap.
 */
#include "ALSoundEngine/SoundEngine.h"

#include <AL/al.h>

#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <utility>

#include "ALSoundEngine/OpenALObject.h"
#include "ALSoundEngine/SoundEngineCodes.h"

namespace {
// Lives until torn down; the running game never tears it down.
OpenALObject* sOpenALObject = nullptr;
const float gMasterVolumeGain = 1.0f;

// An initialisation under way on its own thread, its console lines held.
struct PendingStart
{
    std::string held;
    // Written by the start's thread and read only after the join.
    int32_t result = 0;
    std::thread thread;
};
std::unique_ptr<PendingStart> sPendingStart;

int32_t FinishPendingStart()
{
    if (!sPendingStart)
        return 0;
    // Taking the pointer out first leaves sPendingStart null, so the start's code is returned once
    // and later calls get 0 without waiting.
    std::unique_ptr<PendingStart> start = std::move(sPendingStart);
    start->thread.join();
    std::fputs(start->held.c_str(), stdout);
    return start->result;
}

// The engine of a teardown under way on its own thread.
std::jthread sPendingTeardown;

// A new engine waits for the old one's device to close.
void FinishPendingTeardown()
{
    if (sPendingTeardown.joinable())
        sPendingTeardown.join();
}

// Shared first step of the effect calls. It waits for a pending start, so the lookup can't run
// beside Initialize; effect is null whenever the code is not 0.
int32_t FindEffect(uint32_t effectId, SoundEngineEffect*& effect)
{
    FinishPendingStart();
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
    // Teardown skips an engine that StartTeardown has already handed to its thread, since
    // sOpenALObject is null by then; this waits for that one.
    FinishPendingTeardown();
    sOpenALObject = new OpenALObject(mixerOutputRate, SoundEngine_CurrentOpener());
    return sOpenALObject->Initialize();
}

void SoundEngine_StartInitialize(float mixerOutputRate, float x, float y, float z)
{
    SoundEngine_Teardown();
    FinishPendingTeardown();
    sOpenALObject = new OpenALObject(mixerOutputRate, SoundEngine_CurrentOpener());
    // On the heap, held and result keep their addresses when the unique_ptr is moved, which the
    // references captured by the thread rely on.
    auto start = std::make_unique<PendingStart>();
    // Nothing else touches the engine until the start is finished: every
    // call below finishes it first.
    start->thread = std::thread([object = sOpenALObject, &held = start->held, &result = start->result, x, y, z] {
        result = object->Initialize(&held);
        alGetError();
        alListener3f(AL_POSITION, x, y, z);
    });
    sPendingStart = std::move(start);
}

int32_t SoundEngine_FinishInitialize() { return FinishPendingStart(); }

int32_t SoundEngine_Teardown()
{
    FinishPendingStart();
    // With no engine this returns without waiting for a teardown still running on its thread.
    if (sOpenALObject) {
        FinishPendingTeardown();
        delete sOpenALObject;
        sOpenALObject = nullptr;
    }
    return kSoundEngineNoError;
}

void SoundEngine_StartTeardown()
{
    FinishPendingStart();
    // One teardown at a time: the previous thread is joined before sPendingTeardown is assigned
    // again.
    FinishPendingTeardown();
    if (OpenALObject* object = std::exchange(sOpenALObject, nullptr))
        sPendingTeardown = std::jthread([object] { delete object; });
}

void SoundEngine_FinishTeardown() { FinishPendingTeardown(); }

int32_t SoundEngine_LoadEffect(const char* path, uint32_t* outEffectId)
{
    FinishPendingStart();
    if (!sOpenALObject) {
        FinishPendingTeardown();
        // A load before any initialisation makes the engine itself, with rate 0 to leave the
        // mixer's rate alone.
        sOpenALObject = new OpenALObject(0.0f, SoundEngine_CurrentOpener());
        // A failed engine stays in sOpenALObject, so the next load skips this block and the device
        // is not tried again until a teardown.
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
    // Drops an older error, so the code returned below belongs to these calls.
    alGetError();
    // Stopping first makes a paused source start from the beginning instead of resuming.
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
    // The negated test also catches NaN, which a plain gain < 0 would let through: levels of -0.2
    // and NaN both give 0, while 0.5 stays 0.5.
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
    // Preset so that a query that fails and writes nothing reads as not playing.
    ALint state = AL_STOPPED;
    alGetSourcei(effect->Source(), AL_SOURCE_STATE, &state);
    // Never started (initial) and paused both count as playing.
    return state != AL_STOPPED;
}

bool SoundEngine_GetEffectDataSizes(uint32_t effectId, uint64_t& held, uint64_t& claimed)
{
    SoundEngineEffect* effect;
    if (FindEffect(effectId, effect) != 0)
        return false;
    held = effect->LoopDataSize();
    claimed = effect->LoopClaimedSize();
    return true;
}

int32_t SoundEngine_SetListenerPosition(float x, float y, float z)
{
    FinishPendingStart();
    if (!sOpenALObject)
        return kSoundEngineNoEngine;
    // Without a context OpenAL's error state says so.
    alGetError();
    alListener3f(AL_POSITION, x, y, z);
    return alGetError();
}
