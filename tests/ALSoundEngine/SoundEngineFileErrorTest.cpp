/*
 * Gives SoundEngine_LoadEffect input it must reject and checks three things: the code returned,
 * the exact lines printed and that the caller's id keeps its old value. Two tests cover paths that
 * lead to no file. The Malformed table writes damaged WAV bytes to the scratch folder and expects
 * the reader's own error code both as the result and in each printed line.
 */
#include <string>

#include "ALSoundEngine/WavAudioFile.h"
#include "ALTestSupport.h"
#include "WavBuilder.h"

using altest::EngineFixture;

namespace {
// A failed load prints its code four times, with the opening line twice, before it returns the
// same code to the caller.
std::string ExpectedLines(int32_t code)
{
    std::string c = std::to_string(code);
    return "Error opening file: " + c + "\nError opening file: " + c + "\nError loading file info: " + c +
           "\nError loading looping file info: " + c + "\n";
}

struct BadCase
{
    const char* name;
    std::string file;
    int32_t code;
};

// Names the case in test listings.
void PrintTo(const BadCase& c, std::ostream* os) { *os << c.name; }

class Malformed : public EngineFixture, public testing::WithParamInterface<BadCase>
{
};

wav::Format Mono16() { return wav::Format{}; }

// Starts from a valid mono 16-bit format and lets the caller spoil it, so the rejection comes from
// the changed field. The parameter is a plain function pointer, so a lambda passed here must
// capture nothing.
std::string WithFormat(void (*change)(wav::Format&))
{
    wav::Format f = Mono16();
    change(f);
    return wav::Simple(f, wav::Bytes(16));
}
}  // namespace

TEST_F(EngineFixture, MissingFilePrintsFourLinesAndKeepsTheId)
{
    ASSERT_EQ(SoundEngine_Initialize(44100.0f), 0);
    uint32_t id = 4242;
    std::string path = m_dir.File("absent.wav");
    testing::internal::CaptureStdout();
    int32_t result = SoundEngine_LoadEffect(path.c_str(), &id);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error opening file: -43\nError opening file: -43\nError loading file info: -43\n"
              "Error loading looping file info: -43\n");
    EXPECT_EQ(result, -43);
    EXPECT_EQ(id, 4242u);
}

TEST_F(EngineFixture, EmptyPathHasNoFileAddress)
{
    ASSERT_EQ(SoundEngine_Initialize(44100.0f), 0);
    uint32_t id = 5;
    testing::internal::CaptureStdout();
    // Code 3 prints the opening line once instead of twice, so ExpectedLines does not fit this
    // case.
    EXPECT_EQ(SoundEngine_LoadEffect("", &id), 3);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Error opening file: 3\nError loading file info: 3\nError loading looping file info: 3\n");
    EXPECT_EQ(id, 5u);
}

TEST_P(Malformed, LoadGivesTheReadersCode)
{
    ASSERT_EQ(SoundEngine_Initialize(44100.0f), 0);
    std::string path = Write("bad.wav", GetParam().file);
    uint32_t id = 99;
    testing::internal::CaptureStdout();
    int32_t result = SoundEngine_LoadEffect(path.c_str(), &id);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), ExpectedLines(GetParam().code));
    EXPECT_EQ(result, GetParam().code);
    EXPECT_EQ(id, 99u);
}

// HugeChunk claims 0xFFFFFFF0 bytes, a size that wraps 32-bit arithmetic: added to position 16 it
// gives 0. Channels0 also sets blockAlign to 2, so that the zero channel count is the value at
// fault. The last argument turns case names into test names, so they must be unique and made of
// letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Files, Malformed,
    testing::Values(
        BadCase{"Empty", "", WavAudioFile::kUnsupportedFileTypeError},
        BadCase{"BareRiff", "RIFF", WavAudioFile::kUnsupportedFileTypeError},
        BadCase{"NoFmt", wav::Riff(wav::Chunk("data", wav::Bytes(8))), WavAudioFile::kInvalidFileError},
        BadCase{"Fmt14",
                wav::Riff(wav::Chunk("fmt ", wav::Fmt(Mono16()).substr(0, 14)) + wav::Chunk("data", wav::Bytes(8))),
                WavAudioFile::kInvalidFileError},
        BadCase{"HugeChunk",
                wav::Riff(wav::Chunk("fmt ", wav::Fmt(Mono16())) + wav::Chunk("LIST", "", 0xFFFFFFF0u) +
                          wav::Chunk("data", wav::Bytes(8))),
                WavAudioFile::kInvalidFileError},
        BadCase{"BlockAlign0", WithFormat([](wav::Format& f) { f.blockAlign = 0; }), WavAudioFile::kInvalidFileError},
        BadCase{"Channels0", WithFormat([](wav::Format& f) { f.channels = 0; f.blockAlign = 2; }),
                WavAudioFile::kInvalidFileError},
        BadCase{"Rate0", WithFormat([](wav::Format& f) { f.rate = 0; }), WavAudioFile::kInvalidFileError}),
    [](const testing::TestParamInfo<BadCase>& info) { return std::string(info.param.name); });
