/*
 * Writes RGBA pixels as PNG files and reads them back through the engine's own decoder, so writer
 * and reader are checked against each other. The failure tests look at what is left at the path
 * afterwards: nothing new, or exactly the older content. One of them makes the write fail midway
 * by running it in a child process with a file size limit.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#include "IPhoneGraphicsEngine/PngDecoder.h"
#include "Platform/PngFile.h"
#include "Utility/AtomicFile.h"
#include "support/TestSupport.h"

TEST(PngFile, RoundTripKeepsRowsAndAlpha)
{
    test::TempDir dir;
    const int w = 3;
    const int h = 2;
    std::vector<uint8_t> rgba;
    // Every pixel differs, so swapped rows or columns would show, and no alpha is 255, so a lost
    // alpha channel would too.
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
    // 16 bytes are exactly 2 x 2 pixels; 3 x 2 would need 24.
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

TEST(PngFile, AWriteFailingMidwayKeepsTheOlderImage)
{
    test::TempDir dir;
    const std::string path = dir.File("a.png");
    ASSERT_TRUE(test::WriteFile(path, "old"));
    // Noise compresses badly: the file grows past the limit while it is encoded.
    std::vector<uint8_t> noise(64 * 64 * 4);
    // A fixed seed gives the same noise in each run. The top byte is used because the low bits of
    // such a generator repeat after short periods.
    uint32_t state = 1;
    for (uint8_t& byte : noise) {
        state = state * 1664525u + 1013904223u;
        byte = uint8_t(state >> 24);
    }
    // The limit is set in a child because it applies to a whole process; the parent stays free to
    // write the full image later.
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // Passing the limit raises SIGXFSZ, which kills the process by default. With the signal
        // ignored the write returns an error instead, and that is the path under test.
        AtomicFile::IgnoreFileSizeSignal();
        rlimit limit {4096, 4096};
        setrlimit(RLIMIT_FSIZE, &limit);
        // The status is turned round: 0 means the write failed as wanted. _exit leaves without
        // flushing output buffers copied from the parent or running its exit handlers.
        _exit(Platform::WritePngRgba(path, 64, 64, noise) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write must fail";
    EXPECT_EQ(test::ReadFile(path), "old");

    // Without the limit the same image is written whole.
    ASSERT_TRUE(Platform::WritePngRgba(path, 64, 64, noise));
    auto decoded = DecodePngFile(path);
    ASSERT_TRUE(decoded);
    EXPECT_EQ(decoded->rgba, noise);
}
