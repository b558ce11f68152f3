#pragma once
// A "Sound" and "SoundInstance" that note every play in a log shared with
// the test (widget events can go into the same log, so order is visible),
// and a sound manager installed as g_soundManager for the scope. Use inside
// a test::FactoryGuard:
//   std::vector<std::string> log;
//   test::RecordingSounds sounds(log);     // "play buttonpress.wav" per play
//   sounds.MarkMissing("gone.wav");        // its Load fails; it stays cached
//   sounds.Manager().m_enabled = false;    // nothing plays
//   sounds.Loads()                         // every Load in order
//   sounds.Sustain();                      // playbacks play on until stopped,
//                                          // logging "stop F" and "looping 0|1 F"
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "SoundEngine/Sound.h"
#include "SoundEngine/SoundInstance.h"
#include "SoundEngine/SoundManager.h"

namespace test {

class RecordingSounds
{
public:
    struct Shared
    {
        std::vector<std::string>* log;
        std::set<std::string> missing;
        std::vector<std::string> loads;
        bool sustain = false;
    };

    explicit RecordingSounds(std::vector<std::string>& log);
    ~RecordingSounds();
    RecordingSounds(const RecordingSounds&) = delete;
    RecordingSounds& operator=(const RecordingSounds&) = delete;

    CSoundManager& Manager() { return m_manager; }
    void MarkMissing(const std::string& file) { m_shared->missing.insert(file); }
    const std::vector<std::string>& Loads() const { return m_shared->loads; }
    // From now on a playback reports IsPlaying from its Play until its Stop,
    // so the manager keeps it, and Stop and SetLooping are logged too.
    void Sustain() { m_shared->sustain = true; }

private:
    std::shared_ptr<Shared> m_shared;
    CSoundManager m_manager;
    CSoundManager* m_savedManager;
};

class RecordingSound : public CSound
{
public:
    explicit RecordingSound(std::shared_ptr<RecordingSounds::Shared> shared) : m_shared(std::move(shared)) {}
    bool Load(const std::string& file) override;

private:
    std::shared_ptr<RecordingSounds::Shared> m_shared;
};

class RecordingSoundInstance : public CSoundInstance
{
public:
    explicit RecordingSoundInstance(std::shared_ptr<RecordingSounds::Shared> shared) : m_shared(std::move(shared))
    {
    }
    // Logs "play <file>" or "play loop <file>".
    void Play(bool loop) override;
    void Stop(bool decay) override;
    bool IsPlaying() override;
    void SetLooping(bool looping) override;

private:
    void Log(const std::string& what);

    std::shared_ptr<RecordingSounds::Shared> m_shared;
    bool m_playing = false;
};

}  // namespace test
