#pragma once
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>

class CSound;
class CSoundInstance;

// Sounds cached by file name and their live playbacks. A back end derives
// from this and registers its own "Sound" and "SoundInstance" classes.
class CSoundManager
{
public:
    virtual ~CSoundManager() = default;

    // Registers the generic "Sound" and "SoundInstance" classes.
    virtual bool Init();
    // Steps every playback and releases the finished ones nothing else holds.
    virtual void Update(float dt);
    virtual void QueuePlaySound(std::shared_ptr<CSoundInstance> instance, bool loop);
    virtual void QueueStopSound(std::shared_ptr<CSoundInstance> instance);
    virtual void QueueChangeVolume(std::shared_ptr<CSoundInstance> instance, float volume);
    virtual void Vibrate();

    // The cached sound for the file, loaded on first use (a failed load stays cached).
    std::shared_ptr<CSound> Load(const std::string& file);
    // A new playback already started, or empty while sound is disabled.
    std::shared_ptr<CSoundInstance> Play(const std::string& file, bool loop);
    void AddInstance(std::shared_ptr<CSoundInstance> instance);
    std::shared_ptr<CSound> Find(uint32_t hash) const;

    bool m_enabled = true;
    std::unordered_map<uint32_t, std::shared_ptr<CSound>> m_sounds;
    // The only lasting strong reference to each playback; callers keep weak ones.
    std::list<std::shared_ptr<CSoundInstance>> m_instances;
};

extern CSoundManager* g_soundManager;
