/*
 * Supplies the hooks that open and close the output device, and keeps the installed pair for the
 * next engine.
 */
#include "ALSoundEngine/SoundEngineOpener.h"

#include <climits>
#include <cmath>
#include <utility>

namespace {
ALCdevice* OpenDefault(float rate, std::vector<ALCint>& attributes)
{
    attributes.clear();
    // 44100.0f gives {ALC_FREQUENCY, 44100, 0}; 0, 0.5 or NaN leaves the list empty.
    if (rate != 0.0f && std::isfinite(rate) && rate >= 1.0f && rate < float(INT_MAX))
        attributes = {ALC_FREQUENCY, static_cast<ALCint>(rate), 0};
    return alcOpenDevice(nullptr);
}

void CloseDefault(ALCdevice* device, ALCcontext* context)
{
    // A context must not be current when it is destroyed, and must go before its device.
    alcMakeContextCurrent(nullptr);
    if (context)
        alcDestroyContext(context);
    if (device)
        alcCloseDevice(device);
}

SoundEngineOpener& Installed()
{
    static SoundEngineOpener opener;
    return opener;
}
}  // namespace

SoundEngineOpener SoundEngine_DefaultOpener() { return {OpenDefault, CloseDefault}; }

SoundEngineOpener SoundEngine_SetOpener(SoundEngineOpener opener) { return std::exchange(Installed(), std::move(opener)); }

SoundEngineOpener SoundEngine_CurrentOpener()
{
    // Works on a copy, so filling in defaults leaves the installed hooks empty.
    SoundEngineOpener opener = Installed();
    if (!opener.open)
        opener.open = OpenDefault;
    if (!opener.close)
        opener.close = CloseDefault;
    return opener;
}
