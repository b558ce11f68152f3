/*
 * Turns the vibrate id into a device vibration and ignores other ids.
 */
#include "ALSoundEngine/SystemSound.h"

#include "Platform/Vibrate.h"

void PlaySystemSound(uint32_t soundId)
{
    if (soundId == kSystemSoundVibrate)
        Platform::Vibrate();
}
