#pragma once
// RIFF/WAVE writer: PCM, mono, 44 100 Hz, 16-bit little-endian.
#include <string>

#include "Dsp.h"

namespace sound {

// Samples in [-1, 1] are rounded to 16 bits; anything beyond is clamped.
bool WriteWav(const std::string& path, const Buffer& samples);

}  // namespace sound
