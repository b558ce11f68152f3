/*
 * Checks which WAV formats the audio-queue sound loads and what bytes it hands to the queues. Ramp
 * files are written for each accepted format, then read back either through a whole channel on the
 * manual sink or by calling ReadPackets directly, and both results are compared with an
 * independent conversion done here. Refused and missing files are loaded too, to check what they
 * print and what state they leave.
 */
#include <functional>
#include <memory>

#include "IPhoneSoundEngine/IPhoneSound.h"
#include "SoundThreadFixture.h"

using aqtest::Bytes;
using aqtest::kBufferBytes;
using aqtest::kBufferFrames;
using aqtest::Ramp16;
using aqtest::Ramp8;

namespace {
struct Accepted
{
    const char* name;
    uint16_t channels;
    uint32_t rate;
    uint16_t bits;
};

// The file's frames as the queues play them: 16-bit stereo at 44.1 kHz.
std::vector<uint8_t> Converted(const Accepted& row, size_t frames)
{
    // The accepted rates divide 44100 exactly, so each frame is repeated a whole number of times:
    // once at 44100, twice at 22050, four times at 11025.
    const uint32_t repeats = 44100 / row.rate;
    std::string out;
    for (size_t frame = 0; frame < frames; ++frame) {
        int16_t side[2];
        for (uint16_t c = 0; c < 2; ++c) {
            // Index of the ramp sample. Frame 5 of a stereo file gives 10 and 11 for the two
            // sides; in a mono file both sides take sample 5.
            size_t k = frame * row.channels + (row.channels == 2 ? c : 0);
            // 8-bit WAV samples are unsigned around 128, so byte 0 becomes -32768, 128 becomes 0
            // and 255 becomes 32512. The remainder follows Ramp8, which wraps at 256.
            side[c] = row.bits == 8 ? int16_t((int(k % 256) - 128) * 256) : int16_t(uint16_t(k));
        }
        for (uint32_t r = 0; r < repeats; ++r)
            out += wav::U16(uint16_t(side[0])) + wav::U16(uint16_t(side[1]));
    }
    return Bytes(out);
}

std::string FileOf(const Accepted& row, size_t frames)
{
    wav::Format format;
    format.channels = row.channels;
    format.rate = row.rate;
    format.bits = row.bits;
    size_t samples = frames * row.channels;
    return wav::Simple(format, row.bits == 8 ? Ramp8(samples) : Ramp16(samples));
}

const Accepted kAccepted[] = {
    {"stereo 16-bit 44.1 kHz", 2, 44100, 16}, {"mono 16-bit 44.1 kHz", 1, 44100, 16},
    {"stereo 8-bit 44.1 kHz", 2, 44100, 8},   {"mono 8-bit 44.1 kHz", 1, 44100, 8},
    {"stereo 16-bit 22050 Hz", 2, 22050, 16}, {"mono 8-bit 11025 Hz", 1, 11025, 8},
};

class StreamFormat : public aqtest::ManualSinkFixture
{
};
}  // namespace

TEST_F(StreamFormat, AcceptedFormatsPlayAsSixteenBitStereo)
{
    for (const Accepted& row : kAccepted) {
        SCOPED_TRACE(row.name);
        Sink().Clear();
        const size_t frames = 3000;
        Write("sound.wav", FileOf(row, frames));
        // Each row rewrites the same file name, so a sound kept from the row before would be
        // played in place of the new file.
        m_manager.m_sounds.clear();
        auto playback = Play("sound.wav");
        Drain();
        const size_t played = frames * (44100 / row.rate);
        // Goes on for four buffers past the end, so that the last ones drain and the channel can
        // become free. With 3000 frames to play the limit is 14760, which takes six steps.
        for (size_t done = 0; done < played + 4 * kBufferFrames; done += kBufferFrames)
            Advance(kBufferFrames);
        EXPECT_EQ(aqtest::Difference(Played(0), Converted(row, frames)), "");
        EXPECT_FALSE(Channel(0).m_busy);
        for (auto* buffer : Channel(0).m_buffers)
            EXPECT_LE(buffer->byteSize, kBufferBytes);
    }
}

TEST(StreamFormatRead, NoReadWritesPastTheBuffer)
{
    test::TempDir dir;
    test::ScopedGlobal<std::string> data(g_dataPath, dir.Path());
    for (const Accepted& row : kAccepted) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(test::WriteFile(dir.File("big.wav"), FileOf(row, 3 * kBufferFrames)));
        IPhoneSound sound;
        ASSERT_TRUE(sound.Load("big.wav"));
        // Exactly the buffer's size, so a write past it is an ASan report.
        auto buffer = std::make_unique<uint8_t[]>(kBufferBytes);
        uint32_t bytes = 0;
        uint32_t packets = sound.ReadPackets(0, kBufferFrames, buffer.get(), kBufferBytes, bytes);
        // The limit is on output, not on source frames: at 11025 Hz the full buffer of 2940 frames
        // is reached after 735 packets.
        EXPECT_EQ(packets, kBufferFrames / (44100 / row.rate));
        EXPECT_EQ(bytes, kBufferBytes);
        EXPECT_EQ(std::vector<uint8_t>(buffer.get(), buffer.get() + bytes), Converted(row, packets));
        auto small = std::make_unique<uint8_t[]>(100);
        packets = sound.ReadPackets(0, kBufferFrames, small.get(), 100, bytes);
        // Only whole packets are written. At 11025 Hz one packet takes 16 bytes, so 100 bytes hold
        // 6 packets and 96 bytes are used; at 44.1 kHz 25 packets fill all 100.
        EXPECT_EQ(packets, 100u / (4 * (44100 / row.rate)));
        EXPECT_LE(bytes, 100u);
    }
}

TEST(StreamFormatRead, OtherFormatsAreRefusedWithOneLine)
{
    struct Refused
    {
        const char* name;
        wav::Format format;
    };
    const Refused rows[] = {
        {"48 kHz", {1, 2, 48000, 16, {}}},
        {"float", {3, 2, 44100, 32, {}}},
        {"24-bit", {1, 2, 44100, 24, {}}},
        {"three channels", {1, 3, 44100, 16, {}}},
        {"A-law", {6, 1, 44100, 8, {}}},
        {"8 kHz", {1, 1, 8000, 16, {}}},
    };
    test::TempDir dir;
    test::ScopedGlobal<std::string> data(g_dataPath, dir.Path());
    for (const Refused& row : rows) {
        SCOPED_TRACE(row.name);
        // 3600 bytes are a whole number of frames in every row, so a broken last frame cannot be
        // the cause of the refusal.
        ASSERT_TRUE(test::WriteFile(dir.File("odd.wav"), wav::Simple(row.format, std::string(6 * 600, '\x11'))));
        IPhoneSound sound;
        test::LogCapture log;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(sound.Load("odd.wav"));
        std::string printed = testing::internal::GetCapturedStdout();
        EXPECT_EQ(std::count(printed.begin(), printed.end(), '\n'), 1) << printed;
        EXPECT_NE(printed.find("odd.wav"), std::string::npos) << printed;
        EXPECT_TRUE(log.Contains("odd.wav"));
        EXPECT_TRUE(sound.m_name.empty());
        // Starts at 1 to show that a read from a sound that failed to load sets the count to 0.
        uint32_t bytes = 1;
        uint8_t buffer[16];
        EXPECT_EQ(sound.ReadPackets(0, 4, buffer, sizeof buffer, bytes), 0u);
        EXPECT_EQ(bytes, 0u);
    }
}

TEST(StreamFormatRead, AMissingFileIsRefusedSilently)
{
    test::TempDir dir;
    test::ScopedGlobal<std::string> data(g_dataPath, dir.Path());
    // None of these names leads to a file the test has written. Unlike an unsupported format, this
    // failure prints nothing.
    for (const char* name : {"absent.wav", "../escape.wav", ""}) {
        IPhoneSound sound;
        testing::internal::CaptureStdout();
        EXPECT_FALSE(sound.Load(name)) << name;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << name;
    }
    ASSERT_TRUE(test::WriteFile(dir.File("here.wav"), aqtest::StereoFile(10)));
    IPhoneSound sound;
    EXPECT_TRUE(sound.Load("here.wav"));
    EXPECT_EQ(sound.m_name, "here.wav");
}
