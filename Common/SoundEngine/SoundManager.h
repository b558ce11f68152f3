#pragma once
#include <cstdint>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class CSound;
class CSoundInstance;

// Files read ahead for a coming Load, held while this lives.
class CSoundPreload
{
public:
    virtual ~CSoundPreload() = default;
};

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
    // Sound files about to be loaded, read ahead by back ends that can while
    // the caller goes on; the loads still happen at each Load, in its order.
    // Nothing here (the generic sound reads no file).
    virtual std::unique_ptr<CSoundPreload> StartPreload(const std::vector<std::string>& files);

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
