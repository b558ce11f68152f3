#pragma once
#include <atomic>
#include <list>
#include <memory>
#include <mutex>
#include <thread>

#include "SoundEngine/SoundManager.h"

class CAudioQueue;
namespace Platform {
class ThreadLoop;
}

// One request for the sound thread.
struct AudioAction
{
    enum Type
    {
        kPlay = 0,
        kStop = 1,
        kChangeVolume = 2,
    };
    int type = kPlay;
    float volume = 0.0f;
    std::shared_ptr<CSoundInstance> instance;
    bool loop = false;
};

// The sound manager over audio queues: four channels stream sounds from
// their files on a sound thread of their own, which carries out the
// queued requests every run-loop slice.
class IPhoneSoundManager : public CSoundManager
{
public:
    static constexpr int kChannelCount = 4;

    // Stops the thread and releases the channels.
    ~IPhoneSoundManager() override;

    // Registers IPhoneSound and IPhoneSoundInstance, starts SDL's audio and
    // the sound thread; a second call starts no second thread.
    bool Init() override;
    void QueuePlaySound(std::shared_ptr<CSoundInstance> instance, bool loop) override;
    void QueueStopSound(std::shared_ptr<CSoundInstance> instance) override;
    void QueueChangeVolume(std::shared_ptr<CSoundInstance> instance, float volume) override;
    void Vibrate() override;
    using CSoundManager::Update;
    virtual void Update(double dt);

    // Sound thread: the first free channel in creation order, or empty.
    std::shared_ptr<CAudioQueue> AcquireChannel();
    // Sound thread: the first channel serving that playback, or empty.
    std::shared_ptr<CAudioQueue> FindChannel(const std::shared_ptr<CSoundInstance>& instance);
    // Sound thread: makes the four channels.
    void SoundThreadInit();
    // Sound thread: carries out every queued request, then runs the loop
    // for one slice.
    bool SoundThreadUpdate();

    // Wakes and joins the thread, disposes the channels (they stay listed
    // until the next SoundThreadInit) and closes the output. Safe without
    // Init and twice.
    void Shutdown();

    // For tests: the run-loop slice in seconds (0.25), and an Init that
    // only registers; the test then calls SoundThreadInit and
    // SoundThreadUpdate itself.
    void SetRunLoopSlice(double seconds) { m_slice = seconds; }
    bool InitWithoutThread();
    const std::list<std::shared_ptr<CAudioQueue>>& Channels() const { return m_channels; }

private:
    static void SoundThreadMain(IPhoneSoundManager* manager);
    bool RegisterClasses();
    void Carry(const AudioAction& action);

    std::list<std::shared_ptr<CAudioQueue>> m_channels;
    std::list<AudioAction> m_requests;
    std::atomic<double> m_slice{0.25};
    std::atomic<bool> m_quit{false};
    std::shared_ptr<Platform::ThreadLoop> m_soundLoop;
    bool m_ownsThread = false;
    bool m_audioStarted = false;
};

// Guards the request queue; taken before g_soundMutex.
extern std::mutex g_soundQueueMutex;
// Guards the file reads and the queue starts.
extern std::mutex g_soundMutex;
extern std::thread g_soundThread;
// Never initialised by the game, which plays through OpenAL.
extern IPhoneSoundManager g_globalSoundManagerInstance;
