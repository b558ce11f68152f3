// The shipped sounds as the game's WAV reader sees them: the one format the
// effect engine plays, lengths, levels, seamless loops, and the timing the
// game leans on (the gun's fire rate, the typed message's pace).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "ALSoundEngine/WavAudioFile.h"
#include "RowName.h"

namespace {

struct SoundRow
{
    const char* file;
    double seconds;
    uint32_t loopFrames;  // 0: plays once
};

const SoundRow kSounds[] = {
    {"flakwatch.wav", 3.0, 0},
    {"aaguncut.wav", 0.8, 35280},
    {"buttonpress.wav", 0.045, 0},
    {"buttonrelease.wav", 0.035, 0},
    {"dive.wav", 2.2, 0},
    {"Explosion_Small_02.wav", 0.6, 0},
    {"Explosion_Short_02.wav", 1.0, 0},
    {"bomb2.wav", 1.6, 0},
    {"TypewriterLong.wav", 3.0, 0},
    {"WarSounds22Mono.wav", 32.0, 1411200},
};

void PrintTo(const SoundRow& row, std::ostream* os) { *os << row.file; }

constexpr double kFullScale = 32768.0;

double Db(double level) { return 20.0 * std::log10(std::max(level, 1e-12) / kFullScale); }

struct Decoded
{
    int32_t openCode = -1;
    WavAudioFile::StreamDescription format{};
    uint64_t byteCount = 0;
    std::vector<int16_t> samples;
};

// Opens and reads the file with the reader the effect engine uses.
Decoded Decode(const std::string& name)
{
    Decoded d;
    std::unique_ptr<WavAudioFile::File> file;
    d.openCode = WavAudioFile::Open(std::string(FLAK_RESOURCE_DIR) + "/" + name, file);
    if (d.openCode != 0)
        return d;
    uint32_t size = sizeof d.format;
    if (file->GetProperty(WavAudioFile::kDataFormatProperty, size, &d.format) != 0)
        return d;
    size = sizeof d.byteCount;
    if (file->GetProperty(WavAudioFile::kAudioDataByteCountProperty, size, &d.byteCount) != 0)
        return d;
    if (d.byteCount % 2 != 0 || d.byteCount > 8u * 1024 * 1024)
        return d;
    std::vector<uint8_t> bytes(d.byteCount);
    uint32_t count = static_cast<uint32_t>(bytes.size());
    if (file->ReadBytes(0, count, bytes.data()) != 0 || count != bytes.size())
        return d;
    for (size_t i = 0; i + 1 < bytes.size(); i += 2)
        d.samples.push_back(static_cast<int16_t>(bytes[i] | bytes[i + 1] << 8));
    return d;
}

double Rms(const std::vector<int16_t>& s, size_t from = 0, size_t to = SIZE_MAX)
{
    to = std::min(to, s.size());
    double sum = 0.0;
    for (size_t i = from; i < to; ++i)
        sum += double(s[i]) * s[i];
    return to > from ? std::sqrt(sum / double(to - from)) : 0.0;
}

double PeakIn(const std::vector<int16_t>& s, size_t from, size_t to)
{
    double peak = 0.0;
    for (size_t i = from; i < std::min(to, s.size()); ++i)
        peak = std::max(peak, std::fabs(double(s[i])));
    return peak;
}

size_t Frame(double seconds) { return static_cast<size_t>(std::lround(seconds * 44100.0)); }

class SoundContractTest : public testing::TestWithParam<SoundRow>
{
};

TEST_P(SoundContractTest, IsMonoPcm16At44100InWholeFrames)
{
    const SoundRow& row = GetParam();
    std::string raw(44, '\0');
    std::FILE* file = std::fopen((std::string(FLAK_RESOURCE_DIR) + "/" + row.file).c_str(), "rb");
    ASSERT_TRUE(file) << row.file << " is missing";
    raw.resize(std::fread(raw.data(), 1, raw.size(), file));
    std::fclose(file);
    ASSERT_EQ(raw.size(), 44u) << row.file << " is too short";
    EXPECT_EQ(raw.substr(0, 4), "RIFF");
    EXPECT_EQ(raw.substr(8, 8), "WAVEfmt ");
    EXPECT_EQ(uint8_t(raw[20]) | uint8_t(raw[21]) << 8, 1) << "not plain PCM";

    Decoded d = Decode(row.file);
    ASSERT_EQ(d.openCode, 0);
    EXPECT_EQ(d.format.mFormatID, WavAudioFile::kFormatLinearPCM);
    EXPECT_EQ(d.format.mSampleRate, 44100.0);
    EXPECT_EQ(d.format.mChannelsPerFrame, 1u);
    EXPECT_EQ(d.format.mBitsPerChannel, 16u);
    EXPECT_EQ(d.format.mBytesPerFrame, 2u);
    EXPECT_TRUE(d.format.mFormatFlags & WavAudioFile::kFlagIsSignedInteger);
    EXPECT_FALSE(d.format.mFormatFlags & WavAudioFile::kFlagIsBigEndian);
    // OpenAL refuses a buffer that is not a whole number of frames.
    EXPECT_EQ(d.byteCount % d.format.mBytesPerFrame, 0u);
    EXPECT_EQ(d.samples.size() * 2, d.byteCount);
}

TEST_P(SoundContractTest, HasItsLengthAndLevel)
{
    const SoundRow& row = GetParam();
    Decoded d = Decode(row.file);
    ASSERT_FALSE(d.samples.empty()) << row.file;
    if (row.loopFrames) {
        EXPECT_EQ(d.samples.size(), row.loopFrames);
    } else {
        EXPECT_NEAR(double(d.samples.size()), row.seconds * 44100.0, 0.05 * row.seconds * 44100.0);
    }

    const double peak = PeakIn(d.samples, 0, d.samples.size());
    EXPECT_LE(Db(peak), -1.0) << row.file << " peaks too close to full scale";
    EXPECT_GT(Db(Rms(d.samples)), -32.0) << row.file << " is too quiet";
    if (!row.loopFrames) {
        // One-shots start and stop at rest, without a click.
        EXPECT_LE(std::abs(d.samples.front()), 330);
        EXPECT_LE(std::abs(d.samples.back()), 330);
    }
}

TEST(SoundLoopTest, LoopsWithoutASeam)
{
    // The step from the last sample back to the first is no larger than the
    // sound's usual steps.
    for (const SoundRow& row : kSounds) {
        if (!row.loopFrames)
            continue;
        Decoded d = Decode(row.file);
        ASSERT_EQ(d.samples.size(), row.loopFrames) << row.file;
        double sum = 0.0;
        for (size_t i = 1; i < d.samples.size(); ++i) {
            const double step = double(d.samples[i]) - d.samples[i - 1];
            sum += step * step;
        }
        const double typicalStep = std::sqrt(sum / double(d.samples.size() - 1));
        const double seam = std::fabs(double(d.samples.back()) - d.samples.front());
        EXPECT_LE(seam, 4.0 * typicalStep) << row.file;
        // Nor larger than the steps right round it, 10 ms each side.
        const size_t n = d.samples.size(), w = Frame(0.01);
        double local = 0.0;
        for (size_t i = 1; i < w; ++i) {
            const double before = double(d.samples[n - i]) - d.samples[n - i - 1];
            const double after = double(d.samples[i]) - d.samples[i - 1];
            local += before * before + after * after;
        }
        EXPECT_LE(seam, 4.0 * std::sqrt(local / double(2 * (w - 1)))) << row.file;
    }
}

INSTANTIATE_TEST_SUITE_P(Sounds, SoundContractTest, testing::ValuesIn(kSounds), RowName<SoundRow>);

TEST(SoundCharacterTest, GunFiresFourRoundsAtTheFireRate)
{
    // Rounds at 50, 250, 450 and 650 ms: each one loud at once and well
    // above what rings just before it.
    Decoded d = Decode("aaguncut.wav");
    ASSERT_EQ(d.samples.size(), 35280u);
    const double peak = PeakIn(d.samples, 0, d.samples.size());
    for (int k = 0; k < 4; ++k) {
        const double at = 0.05 + 0.2 * k;
        const double shot = PeakIn(d.samples, Frame(at), Frame(at + 0.03));
        const double before = PeakIn(d.samples, Frame(at - 0.02), Frame(at - 0.001));
        EXPECT_GT(shot, 0.5 * peak) << "round " << k;
        EXPECT_GT(Db(shot) - Db(before), 6.0) << "round " << k;
    }
}

TEST(SoundCharacterTest, TypewriterClacksAtTheTypingPace)
{
    // Onsets of the envelope (1 ms steps) against a threshold at a quarter
    // of the peak; every gap falls in the message's 50 to 77 ms pace.
    Decoded d = Decode("TypewriterLong.wav");
    ASSERT_FALSE(d.samples.empty());
    const double peak = PeakIn(d.samples, 0, d.samples.size());
    const size_t step = Frame(0.001);
    std::vector<double> onsets;
    bool high = false;
    for (size_t i = 0; i + step <= d.samples.size(); i += step) {
        const bool now = PeakIn(d.samples, i, i + step) > 0.25 * peak;
        if (now && !high && (onsets.empty() || double(i) / 44100.0 - onsets.back() > 0.03))
            onsets.push_back(double(i) / 44100.0);
        high = now;
    }
    ASSERT_GE(onsets.size(), 38u);
    for (size_t i = 1; i < onsets.size(); ++i) {
        EXPECT_GE(onsets[i] - onsets[i - 1], 0.048) << "clack " << i;
        EXPECT_LE(onsets[i] - onsets[i - 1], 0.079) << "clack " << i;
    }
}

TEST(SoundCharacterTest, MusicSitsAroundMinus20Dbfs)
{
    Decoded d = Decode("WarSounds22Mono.wav");
    ASSERT_EQ(d.samples.size(), 1411200u);
    EXPECT_NEAR(Db(Rms(d.samples)), -20.0, 1.5);
    // Every bar (2 s at 120 bpm) plays: no silent stretch in the loop.
    for (size_t bar = 0; bar < 16; ++bar)
        EXPECT_GT(Db(Rms(d.samples, bar * 88200, (bar + 1) * 88200)), -30.0) << "bar " << bar;
}

}  // namespace
