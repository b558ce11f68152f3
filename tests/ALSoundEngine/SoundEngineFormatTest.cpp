/*
 * Checks which WAV layouts load and what ends up in the OpenAL buffer. A table row holds the bytes
 * of a file, the expected code and, for a file that loads, the buffer's expected properties. The
 * one test writes the file, loads it and follows the returned id to its source and on to the
 * buffer. Refused formats must return their code without printing and without touching the id.
 */
#include "ALTestSupport.h"
#include "WavBuilder.h"

using altest::BufferInt;
using altest::EngineFixture;
using altest::SourceInt;

namespace {
// Rows with a non-zero code leave the buffer fields at 0, as the test returns before reading them.
struct FormatCase
{
    const char* name;
    std::string file;
    int32_t code;
    ALint bits = 0, channels = 0, frequency = 0, size = 0;
};

// Names the case in test listings.
void PrintTo(const FormatCase& c, std::ostream* os) { *os << c.name; }

class FormatTable : public EngineFixture, public testing::WithParamInterface<FormatCase>
{
};

wav::Format Pcm(uint16_t channels, uint16_t bits, uint32_t rate = 22050, uint16_t tag = 1)
{
    wav::Format f;
    f.channels = channels;
    f.bits = bits;
    f.rate = rate;
    f.tag = tag;
    return f;
}

// Extensible PCM, fmt after data and an odd-sized unknown chunk, all at once.
std::string Unusual()
{
    // RIFF pads chunks to an even length, so the 5-byte chunk takes 6 bytes; a reader that skips
    // only 5 misses the data chunk.
    return wav::Riff(wav::Chunk("LIST", wav::Bytes(5)) + wav::Chunk("data", wav::Bytes(64)) +
                     wav::Chunk("fmt ", wav::ExtensibleFmt(Pcm(2, 16, 32000), 1)));
}
}  // namespace

TEST_P(FormatTable, LoadsTheFormatOrRefusesItSilently)
{
    const FormatCase& c = GetParam();
    ASSERT_EQ(SoundEngine_Initialize(44100.0f), 0);
    std::string path = Write("sound.wav", c.file);
    uint32_t id = 777;
    testing::internal::CaptureStdout();
    int32_t result = SoundEngine_LoadEffect(path.c_str(), &id);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    ASSERT_EQ(result, c.code);
    if (c.code != 0) {
        EXPECT_EQ(id, 777u);
        return;
    }
    // On success the id must have been replaced, because it is used next as the name of the
    // source.
    ASSERT_NE(id, 777u);
    ALuint buffer = ALuint(SourceInt(id, AL_BUFFER));
    ASSERT_NE(buffer, 0u);
    EXPECT_EQ(BufferInt(buffer, AL_BITS), c.bits);
    EXPECT_EQ(BufferInt(buffer, AL_CHANNELS), c.channels);
    EXPECT_EQ(BufferInt(buffer, AL_FREQUENCY), c.frequency);
    EXPECT_EQ(BufferInt(buffer, AL_SIZE), c.size);
}

// PartFrame has 1003 bytes at 4 per frame, so 250 whole frames or 1000 bytes are kept. CutShort
// announces 1000 data bytes but holds 600, and those 600 load. Rifx8 loads because single bytes
// have no byte order, while Rifx16 is refused. Float16 has an accepted bit depth, so the format
// tag has to be checked as well. OddBlockAlign says 3 where a mono 16-bit frame takes 2.
INSTANTIATE_TEST_SUITE_P(
    Files, FormatTable,
    testing::Values(
        FormatCase{"Mono8", wav::Simple(Pcm(1, 8), wav::Bytes(100)), 0, 8, 1, 22050, 100},
        FormatCase{"Stereo8", wav::Simple(Pcm(2, 8), wav::Bytes(100)), 0, 8, 2, 22050, 100},
        FormatCase{"Mono16", wav::Simple(Pcm(1, 16), wav::Bytes(100)), 0, 16, 1, 22050, 100},
        FormatCase{"Stereo16", wav::Simple(Pcm(2, 16, 44100), wav::Bytes(100)), 0, 16, 2, 44100, 100},
        FormatCase{"Rifx8", wav::Simple(Pcm(1, 8), wav::Bytes(100), true), 0, 8, 1, 22050, 100},
        FormatCase{"ExtensibleFmtAfterDataOddChunk", Unusual(), 0, 16, 2, 32000, 64},
        FormatCase{"PartFrame", wav::Simple(Pcm(2, 16, 44100), wav::Bytes(1003)), 0, 16, 2, 44100, 1000},
        FormatCase{"CutShort",
                   wav::Riff(wav::Chunk("fmt ", wav::Fmt(Pcm(1, 16))) + wav::Chunk("data", wav::Bytes(600), 1000)), 0,
                   16, 1, 22050, 600},
        FormatCase{"NoSamples", wav::Simple(Pcm(1, 16), ""), 0, 16, 1, 22050, 0},
        FormatCase{"Rifx16", wav::Simple(Pcm(1, 16), wav::Bytes(100), true), 4},
        FormatCase{"Pcm24", wav::Simple(Pcm(1, 24), wav::Bytes(99)), 4},
        FormatCase{"ThreeChannels", wav::Simple(Pcm(3, 16), wav::Bytes(60)), 4},
        FormatCase{"ALaw", wav::Simple(Pcm(1, 8, 8000, 6), wav::Bytes(60)), 4},
        FormatCase{"Float", wav::Simple(Pcm(1, 32, 22050, 3), wav::Bytes(60)), 4},
        FormatCase{"Float16", wav::Simple(Pcm(1, 16, 22050, 3), wav::Bytes(60)), 4},
        FormatCase{"OddBlockAlign",
                   wav::Simple([] { wav::Format f = Pcm(1, 16); f.blockAlign = 3; return f; }(), wav::Bytes(60)), 4}),
    [](const testing::TestParamInfo<FormatCase>& info) { return std::string(info.param.name); });
