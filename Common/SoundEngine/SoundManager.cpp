/*
 * Keeps the sound cache and the list of live playbacks. Play gets its sound from Load, which
 * creates and caches it on first use, and the sound then registers the new playback through
 * AddInstance. Update later steps each listed playback and drops the finished ones. Init must have
 * registered the classes first, since the factory stops the program for an unknown name.
 */
#include "SoundEngine/SoundManager.h"

#include <cstdio>
#include <iterator>

#include "EventSystem/StringHash.h"
#include "SoundEngine/Sound.h"
#include "SoundEngine/SoundInstance.h"
#include "Utility/Factory.h"

CSoundManager* g_soundManager = nullptr;

bool CSoundManager::Init()
{
    g_factory.RegisterClass<CSound>("Sound");
    g_factory.RegisterClass<CSoundInstance>("SoundInstance");
    return true;
}

void CSoundManager::Update(float dt)
{
    for (auto it = m_instances.begin(); it != m_instances.end();) {
        // Taken before the erase below, which invalidates only the iterator to the erased element.
        auto next = std::next(it);
        CSoundInstance& instance = **it;
        // The generic instance returns true here and false from IsPlaying, so it goes at the first
        // Update that finds no other holder.
        bool keep = instance.Update(dt);
        // use_count() == 1: only this list holds it, so no caller can still
        // drive it; weak references do not count.
        if (!keep || (!instance.IsPlaying() && it->use_count() == 1)) {
            std::printf("CSoundManager::Update, removing sound instance.\n");
            m_instances.erase(it);
        }
        it = next;
    }
}

void CSoundManager::QueuePlaySound(std::shared_ptr<CSoundInstance>, bool) {}

void CSoundManager::QueueStopSound(std::shared_ptr<CSoundInstance>) {}

void CSoundManager::QueueChangeVolume(std::shared_ptr<CSoundInstance>, float) {}

void CSoundManager::Vibrate() {}

std::unique_ptr<CSoundPreload> CSoundManager::StartPreload(const std::vector<std::string>&) { return nullptr; }

std::shared_ptr<CSound> CSoundManager::Load(const std::string& file)
{
    uint32_t key = StringHash(file);
    if (std::shared_ptr<CSound> cached = Find(key))
        return cached;
    std::shared_ptr<CSound> sound = g_factory.MustCreate<CSound>("Sound");
    sound->Load(file);
    m_sounds[key] = sound;
    return sound;
}

std::shared_ptr<CSoundInstance> CSoundManager::Play(const std::string& file, bool loop)
{
    if (!m_enabled)
        return nullptr;
    std::printf("CSoundManager::Play(%s)\n", file.c_str());
    std::shared_ptr<CSound> sound = Load(file);
    // CreateInstance already hands the playback to g_soundManager, so it must not be added again
    // here.
    std::shared_ptr<CSoundInstance> instance = sound->CreateInstance();
    instance->Play(loop);
    return instance;
}

void CSoundManager::AddInstance(std::shared_ptr<CSoundInstance> instance)
{
    std::printf("CSoundManager::AddInstance adding a sound instance.\n");
    m_instances.push_back(std::move(instance));
}

std::shared_ptr<CSound> CSoundManager::Find(uint32_t hash) const
{
    auto found = m_sounds.find(hash);
    return found == m_sounds.end() ? nullptr : found->second;
}
