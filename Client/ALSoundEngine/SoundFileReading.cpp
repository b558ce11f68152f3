#include "ALSoundEngine/SoundFileReading.h"

#include <optional>

#include "ALSoundEngine/SoundEngineCodes.h"
#include "Utility/ReadAhead.h"

SoundFileReading ReadSoundFile(const std::string& path)
{
    SoundFileReading reading;
    if (path.empty()) {
        reading.openResult = kSoundEngineNoFileAddress;
        return reading;
    }
    std::unique_ptr<WavAudioFile::File> file;
    reading.openResult = WavAudioFile::Open(path, file);
    if (reading.openResult != 0)
        return reading;
    uint32_t size = sizeof reading.format;
    reading.formatResult = file->GetProperty(WavAudioFile::kDataFormatProperty, size, &reading.format);
    if (reading.formatResult != 0)
        return reading;
    size = sizeof reading.byteCount;
    reading.byteCountResult = file->GetProperty(WavAudioFile::kAudioDataByteCountProperty, size, &reading.byteCount);
    if (reading.byteCountResult != 0)
        return reading;
    reading.claimedBytes = file->ClaimedDataBytes();
    // The reader caps the byte count far below 4 GiB.
    const uint32_t count = static_cast<uint32_t>(reading.byteCount);
    reading.data.resize(count);
    uint32_t read = count;
    reading.readResult = file->ReadBytes(0, read, reading.data.data());
    if (reading.readResult == 0 && read != count)
        reading.readResult = WavAudioFile::kEndOfFileError;
    if (reading.readResult != 0)
        reading.data = {};
    return reading;
}

namespace {
// Reading the files is a few milliseconds of copying, done long before the
// first load: one thread is enough, and each more one costs the launch a
// stack and an allocator arena while the other warm-ups start theirs.
constexpr unsigned kMaxWorkers = 1;
}  // namespace

struct SoundFileWarmup::State
{
    explicit State(const std::vector<std::string>& paths)
        : readings(paths, kMaxWorkers, [paths](size_t i) { return ReadSoundFile(paths[i]); })
    {
    }

    ReadAhead<SoundFileReading> readings;
};

SoundFileWarmup::State* SoundFileWarmup::s_current = nullptr;

SoundFileWarmup::SoundFileWarmup(const std::vector<std::string>& paths) : m_state(std::make_unique<State>(paths))
{
    s_current = m_state.get();
}

SoundFileWarmup::~SoundFileWarmup()
{
    if (s_current == m_state.get())
        s_current = nullptr;
}

std::unique_ptr<SoundFileReading> SoundFileWarmup::Take(const std::string& path)
{
    if (!s_current)
        return nullptr;
    std::optional<SoundFileReading> reading = s_current->readings.Take(path);
    return reading ? std::make_unique<SoundFileReading>(std::move(*reading)) : nullptr;
}
