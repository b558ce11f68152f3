// Every image the game loads is in the resource folder, decodes, is 8-bit RGBA
// and has the size it is drawn at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>

#include "PngImage.h"
#include "support/TestSupport.h"

namespace {

using resources::IsPowerOfTwo;
using resources::LoadPng;
using resources::PngImage;
using resources::ResourcePath;

// Bits that can be combined: opaque throughout, power-of-two sides, and no fixed size.
enum Flags : unsigned { kNone = 0, kOpaque = 1, kPot = 2, kAnySize = 8 };

// One image and what it must satisfy. Width and height are ignored when kAnySize is set, which is
// why the font pages give 0.
struct Row
{
    const char* file;
    int width;
    int height;
    unsigned flags;
};

// The names as the screens, entities and the font table ask for them.
const Row kImages[] = {
    {"MenuBackground.png", 320, 480, kOpaque},
    {"MenuBackgroundAlt2.png", 320, 480, kOpaque},
    {"MenuBackgroundAlt.png", 320, 480, kOpaque},
    {"MenuButtonNormal.png", 240, 50, kNone},
    {"MenuButtonPressed.png", 240, 50, kNone},
    {"MenuButtonDisabled.png", 240, 50, kNone},
    {"HudButtonNormal.png", 240, 74, kNone},
    {"HudButtonPressed.png", 240, 74, kNone},
    {"HudButtonDisabled.png", 240, 74, kNone},
    {"back.png", 64, 64, kNone},
    {"pause-32x32.png", 48, 48, kNone},
    {"target.png", 64, 64, kNone},
    {"icon_health.png", 32, 32, kNone},
    {"DogTag.png", 260, 120, kNone},
    {"MessageBoxBack.png", 256, 128, kNone},
    {"ClearScores-32x32.png", 32, 32, kNone},
    {"plaque.png", 256, 64, kNone},
    {"explosion.png", 256, 256, kPot},
    {"explosion2.png", 256, 256, kPot},
    {"explosion3.png", 256, 256, kPot},
    {"explosion4.png", 256, 256, kPot},
    {"explosion5.png", 256, 256, kPot},
    {"explosion6.png", 256, 256, kPot},
    {"whitesmoke.png", 256, 256, kPot},
    {"blacksmoke.png", 256, 256, kPot},
    {"smoketrail.png", 256, 256, kPot},
    {"sky.png", 512, 512, kPot | kOpaque},
    {"sky_day.png", 512, 512, kPot | kOpaque},
    {"sky_dusk.png", 512, 512, kPot | kOpaque},
    {"sky_night.png", 512, 512, kPot | kOpaque},
    {"sky_dawn.png", 512, 512, kPot | kOpaque},
    {"b-52.png", 512, 512, kPot | kOpaque},
    {"f-22.png", 512, 512, kPot | kOpaque},
    {"boss.png", 512, 512, kPot | kOpaque},
    {"f-22boss.png", 512, 512, kPot | kOpaque},
    {"missile.png", 256, 256, kPot | kOpaque},
    {"bomb.png", 256, 256, kPot | kOpaque},
    {"Military54_00.png", 0, 0, kPot | kAnySize},
    {"Military32_00.png", 0, 0, kPot | kAnySize},
    {"Verdana32_00.png", 0, 0, kPot | kAnySize},
    {"Verdana16_00.png", 0, 0, kPot | kAnySize},
    {"OCR_00.png", 0, 0, kPot | kAnySize},
};

class ImageManifestTest : public testing::TestWithParam<Row>
{
};

TEST_P(ImageManifestTest, DecodesAsEightBitRgbaOfTheDrawnSize)
{
    const Row& row = GetParam();
    PngImage png = LoadPng(ResourcePath(row.file));
    // Stops here on failure, since the checks below need a decoded image.
    ASSERT_TRUE(png.ok) << row.file << " is missing or does not decode";
    // Images without alpha would load as RGB565 and band.
    EXPECT_EQ(png.bitDepth, 8) << row.file;
    // Colour type 6 is the PNG code for RGB with alpha.
    EXPECT_EQ(png.colourType, 6) << row.file;
    EXPECT_LE(png.width, 1024) << row.file;
    EXPECT_LE(png.height, 1024) << row.file;
    // Font pages skip the exact size but still have to meet the 1024 limit and the power-of-two
    // rule.
    if (!(row.flags & kAnySize)) {
        EXPECT_EQ(png.width, row.width) << row.file;
        EXPECT_EQ(png.height, row.height) << row.file;
    }
    if (row.flags & kPot) {
        EXPECT_TRUE(IsPowerOfTwo(png.width) && IsPowerOfTwo(png.height)) << row.file;
    }
    // One pass over the alpha channel gathers the minimum, for the opaque check, and the sum, for
    // the blank check.
    int lowest = 255;
    double sum = 0;
    for (int y = 0; y < png.height; ++y) {
        for (int x = 0; x < png.width; ++x) {
            lowest = std::min(lowest, static_cast<int>(png.Alpha(x, y)));
            sum += png.Alpha(x, y);
        }
    }
    // Taken in floating point, because a whole-number division would round a faint image's mean
    // down to 0.
    double mean = sum / (static_cast<double>(png.width) * png.height);
    // The minimum is used, not the mean, so a single texel of alpha 254 is enough to fail.
    if (row.flags & kOpaque) {
        EXPECT_EQ(lowest, 255) << row.file << " must be opaque";
    }
    if (!(row.flags & kOpaque)) {
        // A low bar that still needs some ink. A 64 by 64 image has 4096 texels, so its alpha must
        // add up to more than 2048, which nine fully opaque texels reach.
        EXPECT_GT(mean, 0.5) << row.file << " is blank";
    }
}

// GoogleTest allows only letters, digits and underscores in these names, so the extension is cut
// and other characters are replaced: pause-32x32.png becomes pause_32x32. Two files that differ
// only in such characters would clash.
INSTANTIATE_TEST_SUITE_P(Images, ImageManifestTest, testing::ValuesIn(kImages), [](const auto& info) {
    std::string name = info.param.file;
    std::string out;
    for (char c : name.substr(0, name.size() - 4)) {
        // The cast matters because isalnum is undefined for negative char values.
        out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    }
    return out;
});

TEST(ImageManifestTest, ReskinsKeepTheirBaseSkinsSize)
{
    const struct
    {
        const char* reskin;
        const char* base;
    } pairs[] = {{"boss.png", "b-52.png"}, {"f-22boss.png", "f-22.png"}};
    // Each pair is compared with itself and not with fixed numbers, so this holds even if both
    // images are resized together.
    for (const auto& p : pairs) {
        PngImage reskin = LoadPng(ResourcePath(p.reskin));
        PngImage base = LoadPng(ResourcePath(p.base));
        // Both must have decoded, or the sizes compared below would mean nothing.
        ASSERT_TRUE(reskin.ok && base.ok) << p.reskin;
        EXPECT_EQ(reskin.width, base.width) << p.reskin;
        EXPECT_EQ(reskin.height, base.height) << p.reskin;
    }
}

TEST(ImageManifestTest, FontLicencesShipWithTheFonts)
{
    const struct
    {
        const char* file;
        const char* phrase;
    } licences[] = {
        {"fonts-allerta-copyright.txt", "SIL OPEN FONT LICENSE Version 1.1"},
        {"fonts-dejavu-core-copyright.txt", "Bitstream"},
        {"fonts-ocr-a-copyright.txt", "Public Domain"},
    };
    // Looks for one telling phrase in each text, so an empty file or a swapped licence fails while
    // changes elsewhere in the text do not.
    for (const auto& l : licences) {
        std::string text = test::ReadFile(ResourcePath(l.file));
        EXPECT_NE(text.find(l.phrase), std::string::npos) << l.file;
    }
}

}  // namespace
