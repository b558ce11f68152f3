/*
 * Feeds the WAV reader files built in memory and checks the format, byte count, data and error
 * code it gives. Each test writes its bytes to one temporary file and opens that through the
 * shared fixture, which then asks for properties by id with a size that goes in as room and comes
 * back as bytes written. Three tables of cases cover format flags, usable data sizes and malformed
 * files. The rest check reading at offsets, property errors, unopenable paths and the largest data
 * size accepted.
 */
#include <gtest/gtest.h>

#include <fcntl.h>
#include <unistd.h>

#include <cstring>

#include "ALSoundEngine/WavAudioFile.h"
#include "WavBuilder.h"
#include "support/TestSupport.h"

using namespace WavAudioFile;

namespace {
class WavReader : public testing::Test
{
protected:
    // Rewrites the same sound.wav on each call and leaves the opened file in m_file, which the
    // helpers below use without a null check; assert that the result is 0 before calling them.
    int32_t Open(const std::string& bytes)
    {
        std::string path = m_dir.File("sound.wav");
        EXPECT_TRUE(test::WriteFile(path, bytes));
        return WavAudioFile::Open(path, m_file);
    }

    StreamDescription Format() const
    {
        StreamDescription format{};
        uint32_t size = sizeof format;
        EXPECT_EQ(m_file->GetProperty(kDataFormatProperty, size, &format), 0);
        // 40 bytes are one 8-byte double and eight 4-byte integers, with no padding.
        EXPECT_EQ(size, 40u);
        return format;
    }

    uint64_t ByteCount() const
    {
        uint64_t count = 0;
        uint32_t size = sizeof count;
        EXPECT_EQ(m_file->GetProperty(kAudioDataByteCountProperty, size, &count), 0);
        EXPECT_EQ(size, 8u);
        return count;
    }

    // Declared before m_file so that the open file is destroyed before its folder.
    test::TempDir m_dir;
    std::unique_ptr<File> m_file;
};

wav::Format Pcm(uint16_t channels, uint16_t bits, uint32_t rate = 22050)
{
    wav::Format f;
    f.channels = channels;
    f.bits = bits;
    f.rate = rate;
    return f;
}
}  // namespace

TEST_F(WavReader, DescribesLittleEndianPcm)
{
    ASSERT_EQ(Open(wav::Simple(Pcm(2, 16, 44100), wav::Bytes(400))), 0);
    StreamDescription f = Format();
    EXPECT_EQ(f.mSampleRate, 44100.0);
    EXPECT_EQ(f.mFormatID, 0x6C70636Du);
    EXPECT_EQ(f.mFormatFlags, 12u);
    // Two channels of 16 bits make a 4-byte frame, and with one frame to a packet the packet is 4
    // bytes as well.
    EXPECT_EQ(f.mBytesPerPacket, 4u);
    EXPECT_EQ(f.mFramesPerPacket, 1u);
    EXPECT_EQ(f.mBytesPerFrame, 4u);
    EXPECT_EQ(f.mChannelsPerFrame, 2u);
    EXPECT_EQ(f.mBitsPerChannel, 16u);
    EXPECT_EQ(f.mReserved, 0u);
    EXPECT_EQ(ByteCount(), 400u);
}

// One file and the format id and flags expected from it; the name also becomes the test's name, so
// it must be unique and contain only letters, digits and underscores.
struct FlagCase
{
    const char* name;
    std::string file;
    uint32_t formatId;
    uint32_t flags;
};

// Names the case in test listings.
void PrintTo(const FlagCase& c, std::ostream* os) { *os << c.name; }

// Combines the reader fixture with a parameter, so a TEST_P can use Open and Format on each case's
// file.
class WavFlags : public WavReader, public testing::WithParamInterface<FlagCase>
{
};

TEST_P(WavFlags, FormatIdAndFlags)
{
    ASSERT_EQ(Open(GetParam().file), 0);
    StreamDescription f = Format();
    EXPECT_EQ(f.mFormatID, GetParam().formatId);
    EXPECT_EQ(f.mFormatFlags, GetParam().flags);
}

namespace {
// Mono format with its tag replaced, for codings other than plain PCM.
wav::Format Tagged(uint16_t tag, uint16_t bits)
{
    wav::Format f = Pcm(1, bits);
    f.tag = tag;
    return f;
}
}  // namespace

// The flags add up: 8 is in every linear PCM case, 16-bit samples add 4, a RIFX file adds 2 and
// float adds 1, so Rifx16 is 8 + 4 + 2 = 14 and Float 8 + 1 = 9. An extensible header gives its
// real tag in the longer chunk, 1 or 3 here; ExtensibleShort lacks that part and is reported as
// unknown. Unknown codings still open with 0, so callers have to look at the format id.
INSTANTIATE_TEST_SUITE_P(
    Tags, WavFlags,
    testing::Values(
        FlagCase{"Pcm8", wav::Simple(Pcm(1, 8), wav::Bytes(10)), kFormatLinearPCM, 8},
        FlagCase{"Pcm16", wav::Simple(Pcm(1, 16), wav::Bytes(10)), kFormatLinearPCM, 12},
        FlagCase{"Rifx16", wav::Simple(Pcm(1, 16), wav::Bytes(10), true), kFormatLinearPCM, 14},
        FlagCase{"Rifx8", wav::Simple(Pcm(1, 8), wav::Bytes(10), true), kFormatLinearPCM, 10},
        FlagCase{"Float", wav::Simple(Tagged(3, 32), wav::Bytes(8)), kFormatLinearPCM, 9},
        FlagCase{"ExtensiblePcm",
                 wav::Riff(wav::Chunk("fmt ", wav::ExtensibleFmt(Pcm(1, 16), 1)) + wav::Chunk("data", wav::Bytes(8))),
                 kFormatLinearPCM, 12},
        FlagCase{"ExtensibleFloat",
                 wav::Riff(wav::Chunk("fmt ", wav::ExtensibleFmt(Pcm(1, 32), 3)) + wav::Chunk("data", wav::Bytes(8))),
                 kFormatLinearPCM, 9},
        FlagCase{"ExtensibleShort", wav::Simple(Tagged(0xFFFE, 16), wav::Bytes(8)), kFormatUnknown, 0},
        FlagCase{"ALaw", wav::Simple(Tagged(6, 8), wav::Bytes(8)), kFormatALaw, 0},
        FlagCase{"ULaw", wav::Simple(Tagged(7, 8), wav::Bytes(8)), kFormatULaw, 0},
        FlagCase{"Adpcm", wav::Simple(Tagged(2, 4), wav::Bytes(8)), kFormatUnknown, 0}),
    [](const testing::TestParamInfo<FlagCase>& info) { return std::string(info.param.name); });

TEST_F(WavReader, ReadsAtAnyOffsetWithinTheData)
{
    std::string data = wav::Bytes(100);
    ASSERT_EQ(Open(wav::Simple(Pcm(1, 8), data)), 0);
    char buffer[16];
    uint32_t count = 10;
    // The offset counts from the first byte of audio data, not from the start of the file.
    ASSERT_EQ(m_file->ReadBytes(40, count, buffer), 0);
    EXPECT_EQ(count, 10u);
    EXPECT_EQ(std::string(buffer, 10), data.substr(40, 10));
    // No shared position: the same offset reads the same bytes again.
    count = 10;
    ASSERT_EQ(m_file->ReadBytes(40, count, buffer), 0);
    EXPECT_EQ(std::string(buffer, 10), data.substr(40, 10));
}

TEST_F(WavReader, ReadsPastTheDataStopAtItsEnd)
{
    std::string data = wav::Bytes(100);
    // The extra "LIST" puts four more bytes after the audio, so a reader that stopped only at the
    // end of the file would return 9 bytes here and not 5.
    ASSERT_EQ(Open(wav::Simple(Pcm(1, 8), data) + "LIST"), 0);
    char buffer[16] = {};
    uint32_t count = 16;
    // A short read gives the end-of-file code and still delivers data: from 95 of 100 bytes, 16
    // are asked for and 5 arrive. Callers must look at count and not only at the code.
    EXPECT_EQ(m_file->ReadBytes(95, count, buffer), kEndOfFileError);
    EXPECT_EQ(count, 5u);
    EXPECT_EQ(std::string(buffer, 5), data.substr(95));
    count = 1;
    EXPECT_EQ(m_file->ReadBytes(101, count, buffer), kEndOfFileError);
    EXPECT_EQ(count, 0u);
    count = 1;
    EXPECT_EQ(m_file->ReadBytes(-1, count, buffer), kEndOfFileError);
    // Asking for nothing exactly at the end is not an error, although one byte further on is.
    count = 0;
    EXPECT_EQ(m_file->ReadBytes(100, count, buffer), 0);
}

TEST_F(WavReader, PropertyErrors)
{
    ASSERT_EQ(Open(wav::Simple(Pcm(1, 8), wav::Bytes(4))), 0);
    char room[64];
    uint32_t size = sizeof room;
    EXPECT_EQ(m_file->GetProperty(FourCC("what"), size, room), kUnknownPropertyError);
    EXPECT_EQ(kUnknownPropertyError, 0x7074793F);
    // One byte less than the 40 the description needs; 7 below is one less than the 8-byte count.
    // The room itself is big enough, so it is the stated size that is refused.
    size = 39;
    EXPECT_EQ(m_file->GetProperty(kDataFormatProperty, size, room), kBadPropertySizeError);
    size = 7;
    EXPECT_EQ(m_file->GetProperty(kAudioDataByteCountProperty, size, room), kBadPropertySizeError);
}

// One file and the number of audio bytes that may be used from it, which can be less than its
// header declares.
struct SizeCase
{
    const char* name;
    std::string file;
    uint64_t byteCount;
};

// Names the case in test listings.
void PrintTo(const SizeCase& c, std::ostream* os) { *os << c.name; }

// Runs the byte count check over each file in the size table.
class WavSizes : public WavReader, public testing::WithParamInterface<SizeCase>
{
};

TEST_P(WavSizes, ByteCountIsWhatIsThereInWholeFrames)
{
    ASSERT_EQ(Open(GetParam().file), 0);
    EXPECT_EQ(ByteCount(), GetParam().byteCount);
}

// The count is the smaller of declared and present bytes, rounded down to whole frames: 1003 bytes
// in 4-byte frames give 250 frames, so 1000, and HugeDeclared has 9 bytes in 2-byte frames, so 8.
// The format chunk may follow the data. RIFF pads chunks to an even length, so the reader must
// step over one extra byte after the 3-byte junk chunk to find it. Of two data chunks the first is
// used.
INSTANTIATE_TEST_SUITE_P(
    Sizes, WavSizes,
    testing::Values(
        SizeCase{"WholeFrames", wav::Simple(Pcm(2, 16), wav::Bytes(1000)), 1000},
        SizeCase{"PartFrame", wav::Simple(Pcm(2, 16), wav::Bytes(1003)), 1000},
        SizeCase{"CutShort", wav::Riff(wav::Chunk("fmt ", wav::Fmt(Pcm(1, 8))) + wav::Chunk("data", wav::Bytes(600), 1000)),
                 600},
        SizeCase{"HugeDeclared",
                 wav::Riff(wav::Chunk("fmt ", wav::Fmt(Pcm(1, 16))) + wav::Chunk("data", wav::Bytes(9), 0xFFFFFFF0u)), 8},
        SizeCase{"Empty", wav::Simple(Pcm(1, 16), ""), 0},
        SizeCase{"FmtAfterDataAndOddChunk",
                 wav::Riff(wav::Chunk("data", wav::Bytes(20)) + wav::Chunk("junk", wav::Bytes(3)) +
                           wav::Chunk("fmt ", wav::Fmt(Pcm(1, 16)))),
                 20},
        SizeCase{"FirstDataChunkCounts",
                 wav::Riff(wav::Chunk("fmt ", wav::Fmt(Pcm(1, 8))) + wav::Chunk("data", wav::Bytes(6)) +
                           wav::Chunk("data", wav::Bytes(10))),
                 6}),
    [](const testing::TestParamInfo<SizeCase>& info) { return std::string(info.param.name); });

// A file that must not open, with the exact code Open has to return for it.
struct BadCase
{
    const char* name;
    std::string file;
    int32_t code;
};

// Names the case in test listings.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class WavMalformed : public WavReader, public testing::WithParamInterface<BadCase>
{
};

TEST_P(WavMalformed, GivesItsCodeAndNoFile)
{
    EXPECT_EQ(Open(GetParam().file), GetParam().code);
    // The fixture is new for each case and m_file starts empty, so this shows that a failed Open
    // hands over no file object.
    EXPECT_FALSE(m_file);
}

namespace {
// Starts from a valid mono 16-bit format and changes it through the given function, so each case
// is wrong only where it means to be. The lambdas passed in can't capture, as the parameter is a
// plain function pointer.
wav::Format With(void (*change)(wav::Format&))
{
    wav::Format f = Pcm(1, 16);
    change(f);
    return f;
}

// Keeps only the first size bytes of the format chunk's body. Plain PCM needs 16, and at 14 the
// bits per sample are missing.
std::string FmtOnly(size_t size)
{
    return wav::Riff(wav::Chunk("fmt ", wav::Fmt(Pcm(1, 16)).substr(0, size)) + wav::Chunk("data", wav::Bytes(8)));
}
}  // namespace

// Files without a complete RIFF WAVE header get the file type code; those that have one but can't
// be used get the invalid file code. An oversized LIST chunk hides the data after it and is
// refused, whereas an oversized data chunk is only cut to what is there. Channels0 sets blockAlign
// itself so that the channel count is the only fault. 0x80000000 is one more than the largest
// signed 32-bit rate.
INSTANTIATE_TEST_SUITE_P(
    Files, WavMalformed,
    testing::Values(
        BadCase{"Empty", "", kUnsupportedFileTypeError}, BadCase{"BareRiff", "RIFF", kUnsupportedFileTypeError},
        BadCase{"NotWave", "RIFF\4\0\0\0AVI ", kUnsupportedFileTypeError},
        BadCase{"Text", "just some words that are long enough", kUnsupportedFileTypeError},
        BadCase{"HeaderOnly", wav::Riff(""), kInvalidFileError},
        BadCase{"NoFmt", wav::Riff(wav::Chunk("data", wav::Bytes(8))), kInvalidFileError},
        BadCase{"NoData", wav::Riff(wav::Chunk("fmt ", wav::Fmt(Pcm(1, 16)))), kInvalidFileError},
        BadCase{"Fmt14", FmtOnly(14), kInvalidFileError},
        BadCase{"HugeChunk",
                wav::Riff(wav::Chunk("fmt ", wav::Fmt(Pcm(1, 16))) + wav::Chunk("LIST", wav::Bytes(8), 0xFFFFFFF0u) +
                          wav::Chunk("data", wav::Bytes(8))),
                kInvalidFileError},
        BadCase{"FmtPastEnd", wav::Riff(wav::Chunk("fmt ", wav::Fmt(Pcm(1, 16)), 0xFFFFFFF0u)), kInvalidFileError},
        BadCase{"BlockAlign0", wav::Simple(With([](wav::Format& f) { f.blockAlign = 0; }), wav::Bytes(8)),
                kInvalidFileError},
        BadCase{"Channels0", wav::Simple(With([](wav::Format& f) { f.channels = 0; f.blockAlign = 2; }), wav::Bytes(8)),
                kInvalidFileError},
        BadCase{"Rate0", wav::Simple(With([](wav::Format& f) { f.rate = 0; }), wav::Bytes(8)), kInvalidFileError},
        BadCase{"RateOverIntMax", wav::Simple(With([](wav::Format& f) { f.rate = 0x80000000u; }), wav::Bytes(8)),
                kInvalidFileError}),
    [](const testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });

TEST_F(WavReader, CodesStayClearOfTheEngineCodes)
{
    // The engine returns file errors, its own codes and OpenAL's errors through the same int32_t,
    // so the ranges may not overlap: 0 to 5 are the engine's and 0xA001 to 0xA005 are OpenAL's.
    for (int32_t code : {kEndOfFileError, kFileNotFoundError, kUnsupportedFileTypeError, kInvalidFileError,
                         kUnknownPropertyError, kBadPropertySizeError}) {
        EXPECT_FALSE(code >= 0 && code <= 5) << code;
        EXPECT_FALSE(code >= 0xA001 && code <= 0xA005) << code;
    }
    EXPECT_EQ(kInvalidFileError, 0x6474613F);
    EXPECT_EQ(kUnsupportedFileTypeError, 0x7479703F);
}

TEST_F(WavReader, MissingFileOrFolderCannotBeOpened)
{
    EXPECT_EQ(WavAudioFile::Open(m_dir.File("absent.wav"), m_file), kFileNotFoundError);
    // On POSIX a folder can be opened for reading, so a successful open call alone is not enough
    // to accept a path.
    EXPECT_EQ(WavAudioFile::Open(m_dir.Path(), m_file), kFileNotFoundError);
    EXPECT_EQ(WavAudioFile::Open("", m_file), kFileNotFoundError);
    EXPECT_FALSE(m_file);
}

TEST_F(WavReader, DataOverSixtyFourMebibytesIsRefused)
{
    // A sparse file: the size fields describe more data than is worth reading.
    for (uint32_t extra : {0u, 2u}) {
        // The limit itself, 67108864 bytes, is accepted. The second pass adds 2 bytes, one whole
        // mono 16-bit frame, so rounding down to frames can't bring it back under the limit.
        uint32_t bytes = uint32_t(kMaxAudioDataBytes) + extra;
        std::string header = wav::Riff(wav::Chunk("fmt ", wav::Fmt(Pcm(1, 16))) + wav::Chunk("data", "", bytes));
        std::string path = m_dir.File("big.wav");
        ASSERT_TRUE(test::WriteFile(path, header));
        // The data chunk was written with no body; this extends the file to the declared size, so
        // that it is not treated as cut short.
        ASSERT_EQ(truncate(path.c_str(), off_t(header.size() + bytes)), 0);
        int32_t result = WavAudioFile::Open(path, m_file);
        if (extra == 0) {
            ASSERT_EQ(result, 0);
            EXPECT_EQ(ByteCount(), kMaxAudioDataBytes);
        } else {
            // Data over the limit makes the whole file fail to open and is not clipped to the
            // limit.
            EXPECT_EQ(result, kInvalidFileError);
        }
    }
}
