#include <gtest/gtest.h>

#include <cstdio>
#include <sys/stat.h>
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

TEST(PngFile, FailuresLeaveThePathAsItWas)
{
    test::TempDir dir;
    const std::vector<uint8_t> pixels(4 * 4, 7);
    EXPECT_FALSE(Platform::WritePngRgba(dir.File("short.png"), 3, 2, pixels)) << "too few pixels";
    EXPECT_FALSE(Platform::WritePngRgba(dir.File("zero.png"), 0, 4, {}));
    EXPECT_FALSE(Platform::WritePngRgba(dir.File("none/a.png"), 2, 2, pixels)) << "no such folder";
    EXPECT_EQ(std::fopen(dir.File("short.png").c_str(), "rb"), nullptr);

    ASSERT_TRUE(test::WriteFile(dir.File("kept.png"), "old"));
    EXPECT_FALSE(Platform::WritePngRgba(dir.File("kept.png"), 3, 2, pixels));
    EXPECT_EQ(test::ReadFile(dir.File("kept.png")), "old");

    // A folder in the way cannot be replaced and is not removed.
    ASSERT_EQ(mkdir(dir.File("folder.png").c_str(), 0700), 0);
    EXPECT_FALSE(Platform::WritePngRgba(dir.File("folder.png"), 2, 2, pixels));
    struct stat info;
    ASSERT_EQ(stat(dir.File("folder.png").c_str(), &info), 0);
    EXPECT_TRUE(S_ISDIR(info.st_mode));
}

TEST(PngFile, ReplacesAnOlderImage)
{
    test::TempDir dir;
    ASSERT_TRUE(test::WriteFile(dir.File("a.png"), "old"));
    ASSERT_TRUE(Platform::WritePngRgba(dir.File("a.png"), 1, 1, {1, 2, 3, 4}));
    auto decoded = DecodePngFile(dir.File("a.png"));
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->rgba, (std::vector<uint8_t>{1, 2, 3, 4}));
}
