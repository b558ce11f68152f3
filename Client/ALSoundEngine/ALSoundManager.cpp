#include "ALSoundEngine/ALSoundManager.h"

#include "ALSoundEngine/ALSound.h"
#include "ALSoundEngine/ALSoundInstance.h"
#include "ALSoundEngine/SoundEngine.h"
#include "ALSoundEngine/SoundFileReading.h"
#include "ALSoundEngine/SystemSound.h"
#include "Utility/Factory.h"
#include "Utility/Paths.h"

bool ALSoundManager::Init()
{
    StartInit();
    FinishInit();
    return true;
}

void ALSoundManager::StartInit()
{
    CSoundManager::Init();
    g_factory.RegisterClass<CSound, ALSound>("Sound");
    g_factory.RegisterClass<CSoundInstance, ALSoundInstance>("SoundInstance");
    // Without a device the engine reports it once and every effect stays silent.
    SoundEngine_StartInitialize(44100.0f, 0.0f, 0.0f, 1.0f);
}

void ALSoundManager::FinishInit() { SoundEngine_FinishInitialize(); }

std::unique_ptr<CSoundPreload> ALSoundManager::StartPreload(const std::vector<std::string>& files)
{
    // The paths ALSound::Load will ask for; a name that leaves the resource
    // folder is refused there, unread.
    std::vector<std::string> paths;
    for (const std::string& file : files)
        if (std::string path = DataFile(file); !path.empty())
            paths.push_back(std::move(path));
    return std::make_unique<SoundFileWarmup>(paths);
}

void ALSoundManager::Vibrate() { PlaySystemSound(kSystemSoundVibrate); }

ALSoundManager::~ALSoundManager() { SoundEngine_Teardown(); }

void ALSoundManager::Update(double dt) { Update(static_cast<float>(dt)); }
