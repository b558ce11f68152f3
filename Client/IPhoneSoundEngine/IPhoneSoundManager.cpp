/*
 * Plays sounds on a thread of its own, fed by a request list. Callers append play, stop and volume
 * requests under g_soundQueueMutex; the sound thread carries them out in order on a fixed set of
 * channels, then runs its run loop for a slice. Init starts the thread, which makes the channels
 * itself, and Shutdown joins it before touching them, so the channel list is used here without a
 * lock.
 */
#include "IPhoneSoundEngine/IPhoneSoundManager.h"

#include <pthread.h>

#include <chrono>
#include <future>

#include "ALSoundEngine/SystemSound.h"
#include "IPhoneSoundEngine/AudioQueue.h"
#include "IPhoneSoundEngine/IPhoneSound.h"
#include "IPhoneSoundEngine/IPhoneSoundInstance.h"
#include "Platform/AudioDevice.h"
#include "Platform/ThreadLoop.h"
#include "Utility/Factory.h"

// Constant-initialised, so they exist before any static constructor runs;
// the manager below is destroyed before them.
constinit std::mutex g_soundQueueMutex;
constinit std::mutex g_soundMutex;
std::thread g_soundThread;
IPhoneSoundManager g_globalSoundManagerInstance;

// The thread must be joined here: g_soundThread outlives the global manager, and destroying a
// std::thread that is still joinable terminates the program.
IPhoneSoundManager::~IPhoneSoundManager() { Shutdown(); }

bool IPhoneSoundManager::RegisterClasses()
{
    bool result = CSoundManager::Init();
    g_factory.RegisterClass<CSound, IPhoneSound>("Sound");
    g_factory.RegisterClass<CSoundInstance, IPhoneSoundInstance>("SoundInstance");
    return result;
}

bool IPhoneSoundManager::InitWithoutThread() { return RegisterClasses(); }

bool IPhoneSoundManager::Init()
{
    bool result = RegisterClasses();
    // g_soundThread is shared by all managers, so a thread started by another one also ends Init
    // here. Assigning to a joinable std::thread would terminate the program.
    if (m_ownsThread || g_soundThread.joinable())
        return result;
    m_audioStarted = Platform::StartAudio();
    // Shutdown leaves this true; without the reset a thread started by a later Init would leave
    // its loop at once.
    m_quit = false;
    // The new thread has to ask for its own loop, so it hands the result back through the promise.
    // Init waits for it, which means m_soundLoop is set before Shutdown can need it.
    std::promise<std::shared_ptr<Platform::ThreadLoop>> loop;
    std::future<std::shared_ptr<Platform::ThreadLoop>> ready = loop.get_future();
    g_soundThread = std::thread([this, &loop] {
        loop.set_value(Platform::ThreadLoop::Current());
        SoundThreadMain(this);
    });
    m_soundLoop = ready.get();
    m_ownsThread = true;
    // The sound thread runs at the default priority; a refusal changes nothing.
    int policy = 0;
    sched_param parameters{};
    if (pthread_getschedparam(g_soundThread.native_handle(), &policy, &parameters) == 0) {
        parameters.sched_priority = 0;
        (void)pthread_setschedparam(g_soundThread.native_handle(), policy, &parameters);
    }
    return result;
}

void IPhoneSoundManager::SoundThreadMain(IPhoneSoundManager* manager)
{
    manager->SoundThreadInit();
    while (!manager->m_quit.load()) {
        manager->SoundThreadUpdate();
        std::this_thread::sleep_for(std::chrono::microseconds(1));
    }
}

void IPhoneSoundManager::Shutdown()
{
    if (m_ownsThread) {
        // Set before the wake, so that the thread finds it true when its slice ends instead of
        // starting another.
        m_quit = true;
        m_soundLoop->Wake();
        g_soundThread.join();
        m_ownsThread = false;
        m_soundLoop.reset();
    }
    // The disposed channels stay for a look at how they ended; the next
    // SoundThreadInit replaces them.
    bool hadQueues = false;
    // Channels stay listed, so a second Shutdown, such as the destructor's after an explicit one,
    // disposes them again.
    for (const auto& channel : m_channels) {
        hadQueues = hadQueues || channel->m_queue;
        channel->Dispose();
    }
    {
        std::lock_guard lock(g_soundQueueMutex);
        // Requests not yet carried out are dropped, which also releases their hold on the
        // instances.
        m_requests.clear();
    }
    if (hadQueues)
        Platform::CloseAudioOutput();
    if (m_audioStarted)
        Platform::StopAudio();
    m_audioStarted = false;
}

void IPhoneSoundManager::QueuePlaySound(std::shared_ptr<CSoundInstance> instance, bool loop)
{
    std::lock_guard lock(g_soundQueueMutex);
    // The request's shared_ptr keeps the instance alive until the sound thread has dealt with it.
    m_requests.push_back({AudioAction::kPlay, 0.0f, std::move(instance), loop});
}

void IPhoneSoundManager::QueueStopSound(std::shared_ptr<CSoundInstance> instance)
{
    std::lock_guard lock(g_soundQueueMutex);
    m_requests.push_back({AudioAction::kStop, 0.0f, std::move(instance), false});
}

void IPhoneSoundManager::QueueChangeVolume(std::shared_ptr<CSoundInstance> instance, float volume)
{
    std::lock_guard lock(g_soundQueueMutex);
    m_requests.push_back({AudioAction::kChangeVolume, volume, std::move(instance), false});
}

void IPhoneSoundManager::Vibrate() { PlaySystemSound(kSystemSoundVibrate); }

void IPhoneSoundManager::Update(double dt) { Update(static_cast<float>(dt)); }

std::shared_ptr<CAudioQueue> IPhoneSoundManager::AcquireChannel()
{
    for (const auto& channel : m_channels)
        if (!channel->m_busy)
            return channel;
    return nullptr;
}

std::shared_ptr<CAudioQueue> IPhoneSoundManager::FindChannel(const std::shared_ptr<CSoundInstance>& instance)
{
    for (const auto& channel : m_channels)
        if (channel->m_instance == instance)
            return channel;
    return nullptr;
}

void IPhoneSoundManager::SoundThreadInit()
{
    m_channels.clear();
    for (int index = 0; index < kChannelCount; ++index) {
        auto channel = std::make_shared<CAudioQueue>();
        channel->m_index = index;
        channel->Init();
        m_channels.push_back(std::move(channel));
    }
}

void IPhoneSoundManager::Carry(const AudioAction& action)
{
    switch (action.type) {
    case AudioAction::kPlay:
        // With all four channels busy the play is dropped; it neither waits nor cuts off another
        // sound.
        if (std::shared_ptr<CAudioQueue> channel = AcquireChannel()) {
            // Set before the request was queued; the sound thread reads nothing else of the playback.
            std::shared_ptr<CSound> sound = action.instance ? action.instance->m_sound : nullptr;
            // The cast gives null when the playback has no sound or one of another class, and
            // PlaySound receives that null.
            channel->PlaySound(action.instance, std::dynamic_pointer_cast<IPhoneSound>(sound), action.loop);
        }
        break;
    case AudioAction::kStop:
        if (std::shared_ptr<CAudioQueue> channel = FindChannel(action.instance))
            channel->Stop();
        break;
    case AudioAction::kChangeVolume:
        if (std::shared_ptr<CAudioQueue> channel = FindChannel(action.instance))
            channel->SetVolume(action.volume);
        break;
    default:
        break;
    }
}

bool IPhoneSoundManager::SoundThreadUpdate()
{
    {
        // The lock is held while requests are carried out, so nothing called from Carry may queue
        // a request: std::mutex is not recursive. It is released before the loop runs, so callers
        // do not wait out a slice.
        std::lock_guard lock(g_soundQueueMutex);
        while (!m_requests.empty()) {
            Carry(m_requests.front());
            m_requests.pop_front();
        }
    }
    // A request queued just after the list was emptied can wait for this whole slice, 0.25 s by
    // default.
    Platform::ThreadLoop::Current()->RunFor(m_slice.load());
    return true;
}
