#pragma once
// The sound-effect engine: one OpenAL source and buffer per loaded file,
// driven by effect id. Codes: 0 success, 1 no engine, 2 no such effect,
// 3 no file address, 4 unsupported data format, 5 no output device; any
// other value comes from OpenAL or the audio-file reader.
#include <cstdint>

int32_t SoundEngine_Initialize(float mixerOutputRate);
int32_t SoundEngine_Teardown();
int32_t SoundEngine_LoadEffect(const char* path, uint32_t* outEffectId);
int32_t SoundEngine_StartEffect(uint32_t effectId, bool loop);
int32_t SoundEngine_StopEffect(uint32_t effectId, bool doDecay);
int32_t SoundEngine_SetEffectLevel(uint32_t effectId, float level);
int32_t SoundEngine_SetEffectLooping(uint32_t effectId, bool loop);
bool SoundEngine_IsEffectPlaying(uint32_t effectId);
int32_t SoundEngine_SetListenerPosition(float x, float y, float z);
