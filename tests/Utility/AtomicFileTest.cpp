#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <unistd.h>

#include "Utility/AtomicFile.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

TEST(AtomicFile, WritesANewFileAndLeavesNoTemporary)
{
    test::TempDir dir;
    const std::string target = dir.File("scores.flx");
    EXPECT_EQ(AtomicFile::Replace(target, std::string("a\0b", 3)), AtomicFile::Result::kWritten);
    EXPECT_EQ(test::ReadFile(target), std::string("a\0b", 3));
    EXPECT_FALSE(fs::exists(target + ".tmp"));
    EXPECT_EQ(AtomicFile::TempPathOf(target), target + ".tmp");
}

TEST(AtomicFile, ReplacesAnExistingFileWholly)
{
    test::TempDir dir;
    const std::string target = dir.File("options.flx");
    ASSERT_TRUE(test::WriteFile(target, std::string(100, 'o')));
    EXPECT_EQ(AtomicFile::Replace(target, "new"), AtomicFile::Result::kWritten);
    EXPECT_EQ(test::ReadFile(target), "new");
    EXPECT_EQ(AtomicFile::Replace(target, ""), AtomicFile::Result::kWritten);
    EXPECT_TRUE(fs::exists(target));
    EXPECT_EQ(fs::file_size(target), 0u);
}

TEST(AtomicFile, OverwritesAStaleTemporary)
{
    test::TempDir dir;
    const std::string target = dir.File("save.dat");
    ASSERT_TRUE(test::WriteFile(target + ".tmp", "left from a crash, longer than the new bytes"));
    EXPECT_EQ(AtomicFile::Replace(target, "fresh"), AtomicFile::Result::kWritten);
    EXPECT_EQ(test::ReadFile(target), "fresh");
    EXPECT_FALSE(fs::exists(target + ".tmp"));
}

TEST(AtomicFile, MissingFolderFailsToOpen)
{
    test::TempDir dir;
    const std::string target = dir.File("absent/options.flx");
    EXPECT_EQ(AtomicFile::Replace(target, "x"), AtomicFile::Result::kOpenFailed);
    EXPECT_FALSE(fs::exists(dir.File("absent")));
}

TEST(AtomicFile, FolderAtTheTemporaryNameFailsToOpenAndStays)
{
    test::TempDir dir;
    const std::string target = dir.File("options.flx");
    ASSERT_TRUE(test::WriteFile(target, "old"));
    fs::create_directory(target + ".tmp");
    EXPECT_EQ(AtomicFile::Replace(target, "new"), AtomicFile::Result::kOpenFailed);
    EXPECT_EQ(test::ReadFile(target), "old");
    EXPECT_TRUE(fs::is_directory(target + ".tmp")) << "not ours to remove";
}

TEST(AtomicFile, FolderAtTheTargetFailsToWriteAndRemovesTheTemporary)
{
    test::TempDir dir;
    const std::string target = dir.File("highscores.flx");
    fs::create_directory(target);
    EXPECT_EQ(AtomicFile::Replace(target, "new"), AtomicFile::Result::kWriteFailed);
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_FALSE(fs::exists(target + ".tmp"));
}

TEST(AtomicFile, LinkAtTheTemporaryNameIsNotFollowed)
{
    test::TempDir dir;
    const std::string target = dir.File("options.flx");
    const std::string elsewhere = dir.File("elsewhere");
    ASSERT_TRUE(test::WriteFile(elsewhere, "untouched"));
    ASSERT_EQ(symlink(elsewhere.c_str(), (target + ".tmp").c_str()), 0);
    EXPECT_EQ(AtomicFile::Replace(target, "new"), AtomicFile::Result::kOpenFailed);
    EXPECT_EQ(test::ReadFile(elsewhere), "untouched");
    EXPECT_FALSE(fs::exists(target));
}

TEST(AtomicFile, RelativeTargetInTheWorkingFolder)
{
    test::TempDir dir;
    const fs::path before = fs::current_path();
    fs::current_path(dir.Path());
    AtomicFile::Result result = AtomicFile::Replace("plain.flx", "bytes");
    fs::current_path(before);
    EXPECT_EQ(result, AtomicFile::Result::kWritten);
    EXPECT_EQ(test::ReadFile(dir.File("plain.flx")), "bytes");
}
