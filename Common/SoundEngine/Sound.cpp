/*
 * Starts playbacks of one sound. Play refuses while the manager is disabled and otherwise builds
 * on CreateInstance, which binds a factory-made instance to this sound and lists it with the
 * manager.
 */
#include "SoundEngine/Sound.h"

#include "SoundEngine/SoundInstance.h"
#include "SoundEngine/SoundManager.h"
#include "Utility/Factory.h"

bool CSound::Load(const std::string&) { return false; }

std::shared_ptr<CSoundInstance> CSound::CreateInstance()
{
    std::shared_ptr<CSoundInstance> instance = g_factory.MustCreate<CSoundInstance>("SoundInstance");
    // shared_from_this throws std::bad_weak_ptr unless a shared_ptr already owns this sound.
    instance->Init(shared_from_this());
    if (g_soundManager)
        g_soundManager->AddInstance(instance);
    return instance;
}

std::shared_ptr<CSoundInstance> CSound::Play()
{
    if (g_soundManager && !g_soundManager->m_enabled)
        return nullptr;
    std::shared_ptr<CSoundInstance> instance = CreateInstance();
    instance->Play(false);
    return instance;
}
