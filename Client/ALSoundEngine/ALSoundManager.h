#pragma once
#include "SoundEngine/SoundManager.h"

// The sound manager over the OpenAL effect engine.
class ALSoundManager : public CSoundManager
{
public:
    // Registers ALSound and ALSoundInstance and starts the effect engine at 44100 Hz.
    bool Init() override;
    void Vibrate() override;
    ~ALSoundManager() override;

    using CSoundManager::Update;
    virtual void Update(double dt);
};
