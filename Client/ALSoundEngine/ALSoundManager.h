#pragma once
#include "SoundEngine/SoundManager.h"

// The sound manager over the OpenAL effect engine.
class ALSoundManager : public CSoundManager
{
public:
    // Registers ALSound and ALSoundInstance and starts the effect engine at 44100 Hz.
    bool Init() override;
    // Init in two halves: the device opens on a thread of its own between
    // them, and its console lines come out at FinishInit.
    void StartInit();
    void FinishInit();
    void Vibrate() override;
    // The files' bytes are read on worker threads; ALSound::Load takes them.
    std::unique_ptr<CSoundPreload> StartPreload(const std::vector<std::string>& files) override;
    ~ALSoundManager() override;

    using CSoundManager::Update;
    virtual void Update(double dt);
};
