// Sprite sheets: 4 x 4 cells with transparent gutters, content in frames 0-14,
// a near-empty last frame; the crosshair sits on its centre.
#include <gtest/gtest.h>

#include <string>

#include "PngImage.h"

namespace {

using resources::LoadPng;
using resources::PngImage;
using resources::ResourcePath;

struct Sheet
{
    const char* file;
};

// The six explosions first: a MIRV split also reads those as 8 x 8.
const Sheet kSheets[] = {
    {"explosion.png"},  {"explosion2.png"}, {"explosion3.png"},  {"explosion4.png"},  {"explosion5.png"},
    {"explosion6.png"}, {"whitesmoke.png"}, {"blacksmoke.png"}, {"smoketrail.png"},
};

// Both limits are held against the mean over a whole cell, gutter included, so the clear border
// pulls every mean down a little.
constexpr double kContentFloor = 0.03;
constexpr double kLastFrameCeiling = 0.02;

class SpriteSheetTest : public testing::TestWithParam<Sheet>
{
};

TEST_P(SpriteSheetTest, CellsHaveGuttersContentAndAnEmptyLastFrame)
{
    PngImage png = LoadPng(ResourcePath(GetParam().file));
    ASSERT_TRUE(png.ok);
    ASSERT_EQ(png.width, png.height);
    ASSERT_EQ(png.width % 4, 0);
    // Exact, since the assert above has ruled out a remainder; a 256-pixel sheet gives cells of
    // 64.
    const int cell = png.width / 4;
    for (int f = 0; f < 16; ++f) {
        // Frames run along a row first: with 64-pixel cells, frame 6 starts at x 128, y 64.
        int ox = (f % 4) * cell;
        int oy = (f / 4) * cell;
        int leaks = 0;
        for (int y = 0; y < cell; ++y) {
            for (int x = 0; x < cell; ++x) {
                // The gutter is two pixels deep on each side: columns 0, 1, 62 and 63 of a
                // 64-pixel cell.
                bool gutter = x < 2 || y < 2 || x >= cell - 2 || y >= cell - 2;
                if (gutter && png.Alpha(ox + x, oy + y) != 0) {
                    // Counted rather than checked in place, so a bad frame gives one failure and
                    // not one for each pixel.
                    ++leaks;
                }
            }
        }
        EXPECT_EQ(leaks, 0) << "frame " << f << " paints into its gutter";
        double mean = png.MeanAlpha(ox, oy, cell, cell);
        if (f < 15) {
            EXPECT_GT(mean, kContentFloor) << "frame " << f << " is empty";
        } else {
            EXPECT_LT(mean, kLastFrameCeiling) << "the held last frame shows";
        }
    }
}

class ExplosionSheetTest : public testing::TestWithParam<Sheet>
{
};

TEST_P(ExplosionSheetTest, FirstFramesFillTheQuartersAnEightByEightReadingShows)
{
    PngImage png = LoadPng(ResourcePath(GetParam().file));
    ASSERT_TRUE(png.ok);
    const int small = png.width / 8;
    // Frames 0-15 of an 8 x 8 reading are the quarters of the first four cells.
    for (int f = 0; f < 16; ++f) {
        // Frame 9 of this reading starts at (small, small), the last quarter of the first 4 x 4
        // cell.
        int x = (f % 8) * small;
        int y = (f / 8) * small;
        EXPECT_GT(png.MeanAlpha(x, y, small, small), 0.2) << "eighth-cell " << f;
    }
}

std::string SheetName(const testing::TestParamInfo<Sheet>& info)
{
    std::string name = info.param.file;
    // Drops the four characters of ".png", because a test name may not hold a dot:
    // "smoketrail.png" becomes "smoketrail".
    return name.substr(0, name.size() - 4);
}

INSTANTIATE_TEST_SUITE_P(Sheets, SpriteSheetTest, testing::ValuesIn(kSheets), SheetName);
// The range ends before kSheets + 6, so the explosions have to stay the first six rows of the
// table.
INSTANTIATE_TEST_SUITE_P(Explosions, ExplosionSheetTest, testing::ValuesIn(kSheets, kSheets + 6), SheetName);

TEST(SpriteSheetTest, CrosshairIsCentredOnItsMiddle)
{
    PngImage png = LoadPng(ResourcePath("target.png"));
    ASSERT_TRUE(png.ok);
    ASSERT_EQ(png.width, 64);
    ASSERT_EQ(png.height, 64);
    double sum = 0, sx = 0, sy = 0;
    for (int y = 0; y < 64; ++y) {
        for (int x = 0; x < 64; ++x) {
            double a = png.Alpha(x, y);
            sum += a;
            // Weights each pixel's centre by its alpha. The half matters: pixels 31 and 32 have
            // centres 31.5 and 32.5, whose mean is exactly 32.
            sx += a * (x + 0.5);
            sy += a * (y + 0.5);
        }
    }
    // A blank image would otherwise divide zero by zero below.
    ASSERT_GT(sum, 0);
    EXPECT_NEAR(sx / sum, 32.0, 1.0);
    EXPECT_NEAR(sy / sum, 32.0, 1.0);
    // Nothing reaches the edges, so the placed sprite shows no hard border.
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(png.Alpha(i, 0), 0);
        EXPECT_EQ(png.Alpha(i, 63), 0);
        EXPECT_EQ(png.Alpha(0, i), 0);
        EXPECT_EQ(png.Alpha(63, i), 0);
    }
}

}  // namespace
