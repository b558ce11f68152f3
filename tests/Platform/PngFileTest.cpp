#include <gtest/gtest.h>

#include <cstdio>
#include <vector>

#include "IPhoneGraphicsEngine/PngDecoder.h"
#include "Platform/PngFile.h"
#include "support/TestSupport.h"

TEST(PngFile, RoundTripKeepsRowsAndAlpha)
{
    test::TempDir dir;
    const int w = 3;
    const int h = 2;
    std::vector<uint8_t> rgba;
    for (int i = 0; i < w * h; ++i)
        rgba.insert(rgba.end(), {uint8_t(i * 40), uint8_t(255 - i), uint8_t(i), uint8_t(100 + i)});
    ASSERT_TRUE(Platform::WritePngRgba(dir.File("a.png"), w, h, rgba));
    auto decoded = DecodePngFile(dir.File("a.png"));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->width, 3u);
    EXPECT_EQ(decoded->height, 2u);
    EXPECT_TRUE(decoded->hasAlpha);
    EXPECT_EQ(decoded->rgba, rgba);
}

TEST(PngFile, FailuresLeaveNoFile)
{
    test::TempDir dir;
    const std::vector<uint8_t> pixels(4 * 4, 7);
    EXPECT_FALSE(Platform::WritePngRgba(dir.File("short.png"), 3, 2, pixels)) << "too few pixels";
    EXPECT_FALSE(Platform::WritePngRgba(dir.File("zero.png"), 0, 4, {}));
    EXPECT_FALSE(Platform::WritePngRgba(dir.File("none/a.png"), 2, 2, pixels)) << "no such folder";
    EXPECT_TRUE(test::ReadFile(dir.File("short.png")).empty());
    EXPECT_EQ(std::fopen(dir.File("short.png").c_str(), "rb"), nullptr);
    EXPECT_FALSE(Platform::WritePngRgba("/dev/full", 2, 2, pixels)) << "a full disk";
}
