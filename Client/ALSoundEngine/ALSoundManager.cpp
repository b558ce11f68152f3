#include "ALSoundEngine/ALSoundManager.h"

#include "ALSoundEngine/ALSound.h"
#include "ALSoundEngine/ALSoundInstance.h"
#include "ALSoundEngine/SoundEngine.h"
#include "ALSoundEngine/SystemSound.h"
#include "Utility/Factory.h"

bool ALSoundManager::Init()
{
    CSoundManager::Init();
    g_factory.RegisterClass<CSound, ALSound>("Sound");
    g_factory.RegisterClass<CSoundInstance, ALSoundInstance>("SoundInstance");
    // Without a device the engine reports it once and every effect stays silent.
    SoundEngine_Initialize(44100.0f);
    SoundEngine_SetListenerPosition(0.0f, 0.0f, 1.0f);
    return true;
}

void ALSoundManager::Vibrate() { PlaySystemSound(kSystemSoundVibrate); }

ALSoundManager::~ALSoundManager() { SoundEngine_Teardown(); }

void ALSoundManager::Update(double dt) { Update(static_cast<float>(dt)); }
