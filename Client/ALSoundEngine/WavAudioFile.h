#pragma once
// Reads uncompressed RIFF/RIFX WAVE files with the audio-file services'
// calling conventions: open, ask for the data format ('dfmt') and the audio
// byte count ('bcnt'), read bytes at an offset, close. Every size field in
// the file is checked against the file itself before it is used.
#include <cstdint>
#include <memory>
#include <string>

namespace WavAudioFile {

constexpr uint32_t FourCC(const char (&code)[5])
{
    return (uint32_t(uint8_t(code[0])) << 24) | (uint32_t(uint8_t(code[1])) << 16) |
           (uint32_t(uint8_t(code[2])) << 8) | uint32_t(uint8_t(code[3]));
}

constexpr uint32_t kDataFormatProperty = FourCC("dfmt");
constexpr uint32_t kAudioDataByteCountProperty = FourCC("bcnt");

constexpr uint32_t kFormatLinearPCM = FourCC("lpcm");
constexpr uint32_t kFormatALaw = FourCC("alaw");
constexpr uint32_t kFormatULaw = FourCC("ulaw");
constexpr uint32_t kFormatUnknown = 0;

constexpr uint32_t kFlagIsFloat = 1;
constexpr uint32_t kFlagIsBigEndian = 2;
constexpr uint32_t kFlagIsSignedInteger = 4;
constexpr uint32_t kFlagIsPacked = 8;

constexpr int32_t kEndOfFileError = -39;
constexpr int32_t kFileNotFoundError = -43;
constexpr int32_t kUnsupportedFileTypeError = int32_t(FourCC("typ?"));
constexpr int32_t kInvalidFileError = int32_t(FourCC("dta?"));
constexpr int32_t kUnknownPropertyError = int32_t(FourCC("pty?"));
constexpr int32_t kBadPropertySizeError = int32_t(FourCC("!siz"));

// Larger audio data is refused rather than allocated.
constexpr uint64_t kMaxAudioDataBytes = 64ull * 1024 * 1024;

// The 40-byte stream description of the 'dfmt' property.
struct StreamDescription
{
    double mSampleRate;
    uint32_t mFormatID;
    uint32_t mFormatFlags;
    uint32_t mBytesPerPacket;
    uint32_t mFramesPerPacket;
    uint32_t mBytesPerFrame;
    uint32_t mChannelsPerFrame;
    uint32_t mBitsPerChannel;
    uint32_t mReserved;
};
static_assert(sizeof(StreamDescription) == 40);

class File
{
public:
    ~File();
    File(const File&) = delete;
    File& operator=(const File&) = delete;

    // Copies the property into out; ioSize is the room there and becomes the size written.
    int32_t GetProperty(uint32_t propertyId, uint32_t& ioSize, void* out) const;
    // Reads up to ioNumBytes audio bytes from byte offset; ioNumBytes becomes the count read.
    int32_t ReadBytes(int64_t offset, uint32_t& ioNumBytes, void* out) const;
    // What the data chunk's header claims; more than the file holds when the
    // file was cut short or its size lies.
    uint64_t ClaimedDataBytes() const { return m_claimedDataBytes; }

private:
    friend int32_t Open(const std::string& path, std::unique_ptr<File>& out);
    File(int fd, const StreamDescription& format, uint64_t dataOffset, uint64_t byteCount);

    int m_fd;
    StreamDescription m_format;
    uint64_t m_dataOffset;
    uint64_t m_byteCount;
    uint64_t m_claimedDataBytes = 0;
};

// 0 and an open file, or an error code and no file.
int32_t Open(const std::string& path, std::unique_ptr<File>& out);

}  // namespace WavAudioFile
