#include "ALSoundEngine/SoundFileReading.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <thread>

#include "ALSoundEngine/SoundEngineCodes.h"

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
    struct Job
    {
        std::string path;
        std::optional<SoundFileReading> reading;
        bool taken = false;
    };

    explicit State(const std::vector<std::string>& paths)
    {
        for (const std::string& path : paths)
            jobs.push_back({path, std::nullopt, false});
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        const size_t count = std::min<size_t>({jobs.size(), cores, kMaxWorkers});
        for (size_t i = 0; i < count; ++i)
            workers.emplace_back([this] { Work(); });
    }
    ~State()
    {
        stop = true;
        workers.clear();  // joins
    }

    void Work()
    {
        for (size_t i = next++; i < jobs.size() && !stop; i = next++) {
            SoundFileReading reading = ReadSoundFile(jobs[i].path);
            std::lock_guard lock(mutex);
            jobs[i].reading = std::move(reading);
            done.notify_all();
        }
    }

    std::vector<Job> jobs;  // fixed before the workers start
    std::mutex mutex;
    std::condition_variable done;
    std::atomic<size_t> next = 0;
    std::atomic<bool> stop = false;
    std::vector<std::jthread> workers;  // last: joined before the rest goes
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
    State& state = *s_current;
    for (State::Job& job : state.jobs) {
        if (job.taken || job.path != path)
            continue;
        std::unique_lock lock(state.mutex);
        state.done.wait(lock, [&job] { return job.reading.has_value(); });
        job.taken = true;
        auto reading = std::make_unique<SoundFileReading>(std::move(*job.reading));
        job.reading.reset();
        return reading;
    }
    return nullptr;
}
