#pragma once
#include <cstdint>

// Return codes of the effect engine; any other value is passed on from
// OpenAL or the audio-file reader unchanged.
constexpr int32_t kSoundEngineNoError = 0;
constexpr int32_t kSoundEngineNoEngine = 1;
constexpr int32_t kSoundEngineNoSuchEffect = 2;
constexpr int32_t kSoundEngineNoFileAddress = 3;
constexpr int32_t kSoundEngineUnsupportedFormat = 4;
constexpr int32_t kSoundEngineNoOutputDevice = 5;
