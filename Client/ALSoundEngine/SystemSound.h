#pragma once
#include <cstdint>

// The system-sound id that makes the device vibrate.
constexpr uint32_t kSystemSoundVibrate = 4095;

// Plays a system sound; only the vibrate id does anything here.
void PlaySystemSound(uint32_t soundId);
