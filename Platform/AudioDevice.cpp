/*
 * Owns the one output that all queues are mixed into: an SDL device, a thread that plays silently
 * at the same pace, or the manual sink. OpenOutputIfClosed chooses when nothing is open, and the
 * choice holds until CloseAudioOutput. The SDL callback and the silent thread both pull sound
 * through audio::Mix under the layer's lock. The device mutex guards the choice itself and is
 * always taken first.
 */
#include "Platform/AudioDevice.h"

#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <thread>

#include "Platform/AudioMixer.h"
#include "Platform/ManualAudioSink.h"
#include "Utility/Logging.h"

namespace Platform {
namespace {
// Plays like a device in real time and outputs nothing.
class NullOutput
{
public:
    NullOutput() : m_thread([this] { Run(); }) {}
    ~NullOutput()
    {
        {
            // Setting the flag under the mutex keeps the thread from missing the wake-up between
            // its test and its wait.
            std::lock_guard lock(m_mutex);
            m_stop = true;
        }
        m_wake.notify_one();
        m_thread.join();
    }

private:
    void Run()
    {
        using Clock = std::chrono::steady_clock;
        // One device period: 2940 frames / 44100 per second = 1/15 s, about 67 ms.
        const auto period = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(audio::kDeviceFrames / audio::kRate));
        Clock::time_point next = Clock::now();
        for (;;) {
            // Counted from the previous deadline, not from the present time, so late wake-ups do
            // not slow playback; after a delay the waits return at once until it has caught up.
            next += period;
            {
                std::unique_lock lock(m_mutex);
                if (m_wake.wait_until(lock, next, [this] { return m_stop; }))
                    return;
            }
            std::lock_guard lock(audio::Mutex());
            audio::Mix(nullptr, audio::kDeviceFrames, nullptr);
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_wake;
    bool m_stop = false;
    // Declared last because the thread starts in the constructor and uses the members above, which
    // must exist by then.
    std::thread m_thread;
};

struct Output
{
    // Serialises opening and closing; taken before the layer's lock.
    std::mutex deviceMutex;
    bool manualChosen = false;
    bool audioStarted = false;
    std::string startError;
    // Guarded by deviceMutex, read by OpenAudioSink under it too.
    AudioSink sink = AudioSink::None;
    SDL_AudioDeviceID device = 0;
    std::unique_ptr<NullOutput> silent;
    ManualAudioSink manual;
};

Output& TheOutput()
{
    static Output output;
    return output;
}

void SDLCALL PlayQueues(void*, Uint8* stream, int length)
{
    std::lock_guard lock(audio::Mutex());
    // SDL gives the length in bytes: 11760 bytes are 2940 frames.
    audio::Mix(reinterpret_cast<int16_t*>(stream), size_t(length) / audio::kBytesPerFrame, nullptr);
}

// 0 and the SDL error when the device will not open as asked.
SDL_AudioDeviceID OpenDevice(std::string& error)
{
    if (SDL_WasInit(SDL_INIT_AUDIO) == 0) {
        error = TheOutput().startError.empty() ? "SDL audio is not started" : TheOutput().startError;
        return 0;
    }
    SDL_AudioSpec wanted{};
    wanted.freq = int(audio::kRate);
    wanted.format = AUDIO_S16LSB;
    wanted.channels = 2;
    wanted.samples = audio::kDeviceFrames;
    wanted.callback = PlayQueues;
    SDL_AudioSpec got{};
    // The final 0 allows no changes to the format, so SDL converts where the hardware differs and
    // the callback can count on 16-bit stereo at the asked rate.
    SDL_AudioDeviceID device = SDL_OpenAudioDevice(nullptr, 0, &wanted, &got, 0);
    if (device == 0)
        error = SDL_GetError();
    return device;
}
}  // namespace

bool StartAudio()
{
    Output& output = TheOutput();
    std::lock_guard lock(output.deviceMutex);
    // SDL counts subsystem starts; starting just once lets the single quit in StopAudio balance
    // it.
    if (output.audioStarted)
        return true;
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
        output.startError = SDL_GetError();
        return false;
    }
    output.startError.clear();
    output.audioStarted = true;
    return true;
}

void StopAudio()
{
    Output& output = TheOutput();
    std::lock_guard lock(output.deviceMutex);
    if (output.audioStarted)
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
    output.audioStarted = false;
}

void UseManualAudioSink(bool manual)
{
    Output& output = TheOutput();
    std::lock_guard lock(output.deviceMutex);
    output.manualChosen = manual;
}

ManualAudioSink& TheManualAudioSink() { return TheOutput().manual; }

AudioSink OpenAudioSink()
{
    Output& output = TheOutput();
    std::lock_guard lock(output.deviceMutex);
    return output.sink;
}

void CloseAudioOutput()
{
    Output& output = TheOutput();
    std::lock_guard lock(output.deviceMutex);
    // SDL waits for a running callback, which takes the layer's lock: not held here.
    if (output.device != 0)
        SDL_CloseAudioDevice(output.device);
    output.device = 0;
    // Joins the silent thread, which may be waiting for the layer's lock, so that lock must not be
    // held here either.
    output.silent.reset();
    output.sink = AudioSink::None;
}

void audio::OpenOutputIfClosed()
{
    Output& output = TheOutput();
    std::lock_guard lock(output.deviceMutex);
    if (output.sink != AudioSink::None)
        return;
    // No device or thread is started here: nothing plays until the manual sink is advanced.
    if (output.manualChosen) {
        output.sink = AudioSink::Manual;
        return;
    }
    std::string error;
    output.device = OpenDevice(error);
    if (output.device != 0) {
        // SDL opens a device paused; its callback runs only from here on.
        SDL_PauseAudioDevice(output.device, 0);
        output.sink = AudioSink::Sdl;
        return;
    }
    Logging::ConsoleLog(3, "No sound output, playing silently: %s\n", error.c_str());
    output.silent = std::make_unique<NullOutput>();
    output.sink = AudioSink::Null;
}
}  // namespace Platform
