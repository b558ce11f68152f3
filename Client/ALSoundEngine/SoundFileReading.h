#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "ALSoundEngine/WavAudioFile.h"
#include "SoundEngine/SoundManager.h"

// Everything the effect engine learns from one sound file, read without a
// word to the console: the codes say what went wrong, and the engine prints
// its lines from them on its own thread.
struct SoundFileReading
{
    int32_t openResult = 0;  // 3 for an empty path, else the reader's code
    int32_t formatResult = 0;
    int32_t byteCountResult = 0;
    int32_t readResult = 0;
    WavAudioFile::StreamDescription format{};
    uint64_t byteCount = 0;
    uint64_t claimedBytes = 0;  // what the data chunk's header says
    std::vector<uint8_t> data;
};

SoundFileReading ReadSoundFile(const std::string& path);

// Sound files about to be loaded, read on worker threads meanwhile. While it
// lives, loading one of them takes its reading (waiting for it if need be)
// instead of reading the file again, so every line and every OpenAL call
// stays on the loading thread, in the loading order. Dropped, it waits for
// the readings under way and forgets the rest.
class SoundFileWarmup : public CSoundPreload
{
public:
    explicit SoundFileWarmup(const std::vector<std::string>& paths);
    ~SoundFileWarmup() override;

    // The reading of path from the warm-up alive, if it has one not yet taken.
    static std::unique_ptr<SoundFileReading> Take(const std::string& path);

private:
    struct State;
    std::unique_ptr<State> m_state;
    // The warm-up alive, touched only by the thread that loads sounds.
    static State* s_current;
};
