#pragma once
#include <AL/alc.h>
#include <functional>
#include <vector>

// How the effect engine gets its output device and gives it back. Tests put
// a loopback device in place of the default one.
struct SoundEngineOpener
{
    // Opens a device for the mixer rate (0: leave the rate alone) and fills the
    // zero-terminated context attributes, or leaves them empty for none.
    std::function<ALCdevice*(float rate, std::vector<ALCint>& attributes)> open;
    // Releases what open gave; either may be null.
    std::function<void(ALCdevice* device, ALCcontext* context)> close;
};

// The default output device, with ALC_FREQUENCY set from a non-zero rate.
SoundEngineOpener SoundEngine_DefaultOpener();
// Used by the next engine initialisation; empty hooks mean the default ones.
// Returns the opener that was in place.
SoundEngineOpener SoundEngine_SetOpener(SoundEngineOpener opener);
// The opener the next initialisation uses, with defaults filled in.
SoundEngineOpener SoundEngine_CurrentOpener();
