/*
 * Parses a WAVE file's chunk list once at opening, then serves its format and audio bytes from the
 * open descriptor, without holding the audio in memory. Open checks the header, walks the chunks,
 * and turns the first fmt chunk into a StreamDescription by way of SaneFmt and Describe, which
 * read its fields through Reader. The resulting File owns the descriptor, and ReadBytes maps
 * offsets within the audio data to positions in the file.
 */
#include "ALSoundEngine/WavAudioFile.h"

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstring>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

#include "Utility/FileDescriptor.h"

namespace WavAudioFile {

namespace {
constexpr uint16_t kTagPCM = 1;
constexpr uint16_t kTagFloat = 3;
constexpr uint16_t kTagALaw = 6;
constexpr uint16_t kTagULaw = 7;
constexpr uint16_t kTagExtensible = 0xFFFE;
constexpr size_t kMinFmtBytes = 16;
constexpr size_t kExtensibleFmtBytes = 40;
// The fixed tail of the KSDATAFORMAT_SUBTYPE GUIDs, after the tag.
constexpr uint8_t kSubtypeTail[8] = {0x80, 0x00, 0x00, 0xAA, 0x00, 0x38, 0x9B, 0x71};

// Reads exactly count bytes at offset; false on a short read.
bool ReadAt(int fd, uint64_t offset, void* out, size_t count)
{
    auto* dst = static_cast<uint8_t*>(out);
    // pread may deliver less than asked, so the loop goes on until count reaches zero. An
    // interrupted call is retried; end of file (0) or another error fails the whole read.
    while (count > 0) {
        ssize_t got = pread(fd, dst, count, static_cast<off_t>(offset));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        dst += got;
        offset += static_cast<uint64_t>(got);
        count -= static_cast<size_t>(got);
    }
    return true;
}

// Builds integers byte by byte, so neither the host's byte order nor alignment matters. The bytes
// 01 02 read as 0x0102 in a RIFX file and as 0x0201 in a RIFF file.
struct Reader
{
    bool bigEndian;
    uint16_t U16(const uint8_t* p) const
    {
        return bigEndian ? uint16_t(p[0] << 8 | p[1]) : uint16_t(p[1] << 8 | p[0]);
    }
    uint32_t U32(const uint8_t* p) const
    {
        return bigEndian ? uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]
                         : uint32_t(p[3]) << 24 | uint32_t(p[2]) << 16 | uint32_t(p[1]) << 8 | p[0];
    }
};

// size is the length the file gives, which may exceed the 40 bytes kept here; after a shorter
// chunk the remaining bytes stay zero.
struct FmtChunk
{
    uint8_t bytes[kExtensibleFmtBytes] = {};
    uint64_t size = 0;
};

// The sub-format tag of an extensible fmt chunk, or nothing for a foreign GUID.
std::optional<uint16_t> ExtensibleTag(const FmtChunk& fmt, const Reader& in)
{
    if (fmt.size < kExtensibleFmtBytes)
        return std::nullopt;
    // The GUID starts 24 bytes into the chunk. Its first three fields follow the file's byte
    // order, while the last eight bytes are compared as they stand.
    const uint8_t* guid = fmt.bytes + 24;
    uint32_t data1 = in.U32(guid);
    if (data1 > 0xFFFF || in.U16(guid + 4) != 0 || in.U16(guid + 6) != 0x0010 ||
        std::memcmp(guid + 8, kSubtypeTail, sizeof kSubtypeTail) != 0)
        return std::nullopt;
    return static_cast<uint16_t>(data1);
}

void Describe(const FmtChunk& fmt, const Reader& in, StreamDescription& out)
{
    uint16_t tag = in.U16(fmt.bytes);
    uint16_t bits = in.U16(fmt.bytes + 14);
    // An extensible chunk that is too short or has a foreign GUID becomes tag 0, which ends as
    // kFormatUnknown below; opening the file still succeeds.
    if (tag == kTagExtensible)
        tag = ExtensibleTag(fmt, in).value_or(0);
    uint32_t endian = in.bigEndian ? kFlagIsBigEndian : 0;
    out = {};
    out.mSampleRate = in.U32(fmt.bytes + 4);
    out.mChannelsPerFrame = in.U16(fmt.bytes + 2);
    // The block alignment serves as both packet and frame size, since a packet holds one frame:
    // 16-bit stereo has 4.
    out.mBytesPerPacket = in.U16(fmt.bytes + 12);
    out.mBytesPerFrame = out.mBytesPerPacket;
    out.mFramesPerPacket = 1;
    out.mBitsPerChannel = bits;
    switch (tag) {
    case kTagPCM:
        out.mFormatID = kFormatLinearPCM;
        // 8-bit WAVE samples are unsigned.
        out.mFormatFlags = (bits > 8 ? kFlagIsSignedInteger : 0) | kFlagIsPacked | endian;
        break;
    case kTagFloat:
        out.mFormatID = kFormatLinearPCM;
        out.mFormatFlags = kFlagIsFloat | kFlagIsPacked | endian;
        break;
    case kTagALaw:
        out.mFormatID = kFormatALaw;
        break;
    case kTagULaw:
        out.mFormatID = kFormatULaw;
        break;
    default:
        out.mFormatID = kFormatUnknown;
        break;
    }
}

// Open calls this before Describe. A zero block alignment has to be refused because Open later
// takes a remainder by it.
bool SaneFmt(const FmtChunk& fmt, const Reader& in)
{
    if (fmt.size < kMinFmtBytes)
        return false;
    uint16_t channels = in.U16(fmt.bytes + 2);
    uint32_t rate = in.U32(fmt.bytes + 4);
    uint16_t blockAlign = in.U16(fmt.bytes + 12);
    return channels != 0 && blockAlign != 0 && rate != 0 && rate <= uint32_t(INT_MAX);
}

}  // namespace

File::File(int fd, const StreamDescription& format, uint64_t dataOffset, uint64_t byteCount)
    : m_fd(fd), m_format(format), m_dataOffset(dataOffset), m_byteCount(byteCount)
{
}

File::~File() { close(m_fd); }

// On an error neither out nor ioSize is changed; on success ioSize shrinks to the size of the
// property.
int32_t File::GetProperty(uint32_t propertyId, uint32_t& ioSize, void* out) const
{
    if (propertyId == kDataFormatProperty) {
        if (ioSize < sizeof m_format || !out)
            return kBadPropertySizeError;
        std::memcpy(out, &m_format, sizeof m_format);
        ioSize = sizeof m_format;
        return 0;
    }
    if (propertyId == kAudioDataByteCountProperty) {
        if (ioSize < sizeof m_byteCount || !out)
            return kBadPropertySizeError;
        std::memcpy(out, &m_byteCount, sizeof m_byteCount);
        ioSize = sizeof m_byteCount;
        return 0;
    }
    return kUnknownPropertyError;
}

// Offsets count from the start of the audio data. With 100 audio bytes, asking for 50 at offset 80
// delivers 20 and returns kEndOfFileError, while asking for 20 there returns 0.
int32_t File::ReadBytes(int64_t offset, uint32_t& ioNumBytes, void* out) const
{
    if (offset < 0 || uint64_t(offset) > m_byteCount) {
        ioNumBytes = 0;
        return kEndOfFileError;
    }
    uint64_t available = m_byteCount - uint64_t(offset);
    bool pastEnd = ioNumBytes > available;
    uint32_t count = pastEnd ? uint32_t(available) : ioNumBytes;
    // Cleared before reading, so a failed read reports no bytes even if some already reached out.
    ioNumBytes = 0;
    if (count > 0 && (!out || !ReadAt(m_fd, m_dataOffset + uint64_t(offset), out, count)))
        return kEndOfFileError;
    ioNumBytes = count;
    return pastEnd ? kEndOfFileError : 0;
}

int32_t Open(const std::string& path, std::unique_ptr<File>& out)
{
    out.reset();
    FileDescriptor file(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
    struct stat info;
    if (file.Get() < 0 || fstat(file.Get(), &info) != 0 || !S_ISREG(info.st_mode))
        return kFileNotFoundError;
    const uint64_t fileSize = uint64_t(info.st_size);

    uint8_t header[12];
    if (fileSize < sizeof header || !ReadAt(file.Get(), 0, header, sizeof header))
        return kUnsupportedFileTypeError;
    bool riff = std::memcmp(header, "RIFF", 4) == 0;
    bool rifx = std::memcmp(header, "RIFX", 4) == 0;
    if ((!riff && !rifx) || std::memcmp(header + 8, "WAVE", 4) != 0)
        return kUnsupportedFileTypeError;
    const Reader in{rifx};

    FmtChunk fmt;
    bool haveFmt = false;
    bool haveData = false;
    uint64_t dataOffset = 0;
    uint64_t dataBytes = 0;
    uint64_t claimedBytes = 0;
    // Chunks may come in any order; the first fmt and data chunks count.
    for (uint64_t pos = sizeof header; pos + 8 <= fileSize;) {
        uint8_t chunk[8];
        if (!ReadAt(file.Get(), pos, chunk, sizeof chunk))
            return kInvalidFileError;
        // Held in 64 bits, so adding a 32-bit size from the file to a position cannot wrap around
        // and slip past the bounds check.
        const uint64_t size = in.U32(chunk + 4);
        const uint64_t body = pos + 8;
        if (std::memcmp(chunk, "data", 4) == 0) {
            if (!haveData) {
                haveData = true;
                dataOffset = body;
                // A data chunk cut short keeps the bytes that are there.
                dataBytes = std::min(size, fileSize - body);
                claimedBytes = size;
            }
        } else {
            // Unlike a data chunk, any other chunk must fit in the file whole, or the file is
            // refused.
            if (body + size > fileSize)
                return kInvalidFileError;
            if (std::memcmp(chunk, "fmt ", 4) == 0 && !haveFmt) {
                haveFmt = true;
                fmt.size = size;
                if (!ReadAt(file.Get(), body, fmt.bytes, size_t(std::min<uint64_t>(size, sizeof fmt.bytes))))
                    return kInvalidFileError;
            }
        }
        // A chunk of odd size is followed by a pad byte that its size leaves out: a 5-byte chunk
        // at 12 has its body at 20 and the next header at 26. After a data chunk cut short, pos
        // lies past the file's end and the walk stops.
        pos = body + size + (size & 1);
    }
    if (!haveFmt || !haveData || !SaneFmt(fmt, in))
        return kInvalidFileError;

    StreamDescription format;
    Describe(fmt, in, format);
    // Drops a trailing partial frame: 1003 bytes in 4-byte frames become 1000.
    uint64_t byteCount = dataBytes - dataBytes % format.mBytesPerFrame;
    if (byteCount > kMaxAudioDataBytes)
        return kInvalidFileError;

    // Release hands the descriptor over to the File, whose destructor closes it.
    out.reset(new File(file.Release(), format, dataOffset, byteCount));
    out->m_claimedDataBytes = claimedBytes;
    return 0;
}

}  // namespace WavAudioFile
