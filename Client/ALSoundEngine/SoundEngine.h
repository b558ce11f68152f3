#pragma once
// The sound-effect engine: one OpenAL source and buffer per loaded file,
// driven by effect id. Codes: 0 success, 1 no engine, 2 no such effect,
// 3 no file address, 4 unsupported data format, 5 no output device; any
// other value comes from OpenAL or the audio-file reader.
#include <cstdint>

int32_t SoundEngine_Initialize(float mixerOutputRate);
int32_t SoundEngine_Teardown();
// SoundEngine_Initialize, then the listener placed at (x, y, z), run on a
// thread of their own while the caller goes on; their console lines are held
// until SoundEngine_FinishInitialize, which waits and returns the first's
// code. Any other call of the engine finishes the start first.
void SoundEngine_StartInitialize(float mixerOutputRate, float x, float y, float z);
int32_t SoundEngine_FinishInitialize();
// SoundEngine_Teardown on a thread of its own: the engine is gone for every
// call at once, and the next engine made waits until the old device has
// closed. SoundEngine_FinishTeardown waits for it.
void SoundEngine_StartTeardown();
void SoundEngine_FinishTeardown();
int32_t SoundEngine_LoadEffect(const char* path, uint32_t* outEffectId);
int32_t SoundEngine_StartEffect(uint32_t effectId, bool loop);
int32_t SoundEngine_StopEffect(uint32_t effectId, bool doDecay);
int32_t SoundEngine_SetEffectLevel(uint32_t effectId, float level);
int32_t SoundEngine_SetEffectLooping(uint32_t effectId, bool loop);
bool SoundEngine_IsEffectPlaying(uint32_t effectId);
// The bytes the effect's file gave its buffer and those its data chunk
// claims; false when there is no such effect.
bool SoundEngine_GetEffectDataSizes(uint32_t effectId, uint64_t& held, uint64_t& claimed);
int32_t SoundEngine_SetListenerPosition(float x, float y, float z);
