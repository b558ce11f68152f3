#pragma once
#include <string>

namespace Platform {
class ManualAudioSink;

enum class AudioSink
{
    None,
    Sdl,     // one SDL device plays every queue
    Null,    // SDL would not start or open: queues play silently in real time
    Manual,  // tests advance time themselves
};

// SDL's audio part, on the main thread; false (and the output will be the
// null sink) when it does not start.
bool StartAudio();
// Ends what StartAudio started; the output must be closed first.
void StopAudio();

// The output for the next opening; the manual one is for tests.
void UseManualAudioSink(bool manual);
ManualAudioSink& TheManualAudioSink();
AudioSink OpenAudioSink();
// Closes the open output; the next queue made opens one again.
void CloseAudioOutput();
}  // namespace Platform
