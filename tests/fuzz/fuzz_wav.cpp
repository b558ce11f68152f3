// Feeds arbitrary bytes to the WAV reader as a file and reads back all it
// claims to hold.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "ALSoundEngine/WavAudioFile.h"

namespace {
// One in-memory file serves the whole process, so each input has to replace the contents left by
// the one before.
int MemoryFile()
{
    static int fd = memfd_create("fuzz_wav", 0);
    if (fd < 0)
        std::abort();
    return fd;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int fd = MemoryFile();
    // Truncating first drops the old tail: without it, a 40-byte input after a 100-byte one would
    // leave 60 stale bytes. An empty input skips the write.
    if (ftruncate(fd, 0) != 0 || (size > 0 && pwrite(fd, data, size, 0) != ssize_t(size)))
        std::abort();
    std::unique_ptr<WavAudioFile::File> file;
    if (WavAudioFile::Open("/proc/self/fd/" + std::to_string(fd), file) != 0) {
        // A failed open must not hand back a file object.
        if (file)
            std::abort();
        return 0;
    }
    WavAudioFile::StreamDescription format;
    uint32_t formatSize = sizeof format;
    uint64_t byteCount = 0;
    uint32_t countSize = sizeof byteCount;
    if (file->GetProperty(WavAudioFile::kDataFormatProperty, formatSize, &format) != 0 ||
        file->GetProperty(WavAudioFile::kAudioDataByteCountProperty, countSize, &byteCount) != 0)
        std::abort();
    if (byteCount > size || byteCount > WavAudioFile::kMaxAudioDataBytes || format.mBytesPerFrame == 0 ||
        byteCount % format.mBytesPerFrame != 0 || format.mChannelsPerFrame == 0 || format.mSampleRate <= 0)
        std::abort();
    // The extra byte keeps the buffer non-empty when there is no audio data.
    std::vector<uint8_t> samples(byteCount + 1);
    uint32_t read = uint32_t(byteCount);
    if (file->ReadBytes(0, read, samples.data()) != 0 || read != byteCount)
        std::abort();
    read = 2;
    // With 100 bytes of audio, offset 99 leaves one, so a request for 2 may report at most 1. The
    // return code is ignored; only the count matters.
    file->ReadBytes(int64_t(byteCount) - 1, read, samples.data());
    if (read > 1)
        std::abort();
    return 0;
}
