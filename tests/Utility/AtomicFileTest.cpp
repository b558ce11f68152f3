/*
 * Replaces real files in a fresh folder per test and checks what is left afterwards. New bytes go
 * to a temporary beside the target, which is then renamed over it, so a failed write leaves the
 * old content whole. The tests look at the result, the errno value, the target's bytes and any
 * names that still carry the temporary prefix. Leftover temporaries of the same target are cleared
 * by a later save, except those that are locked. The size limit tests work in a forked child,
 * because such a limit covers the whole process.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <csignal>
#include <filesystem>
#include <string>
#include <vector>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "Utility/AtomicFile.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {
// Names in the target's folder that begin with its temporary prefix.
std::vector<std::string> Temporaries(const std::string& target)
{
    std::vector<std::string> names;
    const std::string prefix = fs::path(AtomicFile::TempPathOf(target)).filename().string();
    for (const auto& entry : fs::directory_iterator(fs::path(target).parent_path())) {
        std::string name = entry.path().filename().string();
        // Matches the bare ".tmp" name as well as names with a further suffix. A name shorter than
        // the prefix compares unequal, so it needs no length check.
        if (name.compare(0, prefix.size(), prefix) == 0)
            names.push_back(name);
    }
    return names;
}

// Sets access and modification time back by the given seconds. AT_SYMLINK_NOFOLLOW makes a link
// itself look old, not the file it points to. A failed assertion ends only this helper, and the
// calling test carries on.
void Age(const std::string& path, int seconds)
{
    timespec times[2];
    clock_gettime(CLOCK_REALTIME, &times[0]);
    times[0].tv_sec -= seconds;
    times[1] = times[0];
    ASSERT_EQ(utimensat(AT_FDCWD, path.c_str(), times, AT_SYMLINK_NOFOLLOW), 0);
}
}  // namespace

TEST(AtomicFile, WritesANewFileAndLeavesNoTemporary)
{
    test::TempDir dir;
    const std::string target = dir.File("scores.flx");
    // The explicit length keeps the zero byte and the "b" after it; built from the literal alone,
    // the string would end after "a".
    EXPECT_EQ(AtomicFile::Replace(target, std::string("a\0b", 3)), AtomicFile::Result::kWritten);
    EXPECT_EQ(test::ReadFile(target), std::string("a\0b", 3));
    EXPECT_TRUE(Temporaries(target).empty());
    EXPECT_EQ(AtomicFile::TempPathOf(target), target + ".tmp");
    // Only the player reads the file.
    EXPECT_EQ(fs::status(target).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
}

TEST(AtomicFile, ReplacesAnExistingFileWholly)
{
    test::TempDir dir;
    const std::string target = dir.File("options.flx");
    ASSERT_TRUE(test::WriteFile(target, std::string(100, 'o')));
    // Three bytes over a hundred would show any tail of the old content.
    EXPECT_EQ(AtomicFile::Replace(target, "new"), AtomicFile::Result::kWritten);
    EXPECT_EQ(test::ReadFile(target), "new");
    // Empty content is a valid save: the file stays, with size zero.
    EXPECT_EQ(AtomicFile::Replace(target, ""), AtomicFile::Result::kWritten);
    EXPECT_TRUE(fs::exists(target));
    EXPECT_EQ(fs::file_size(target), 0u);
}

TEST(AtomicFile, RemovesTemporariesAKilledSaveLeftButNotOnesInProgress)
{
    test::TempDir dir;
    const std::string target = dir.File("save.dat");
    const std::string stale[] = {target + ".tmp", target + ".tmp.Ab12Cd"};
    const std::string fresh = target + ".tmp.InWork";
    // Has the same suffix as a stale file but belongs to options.flx, so it falls outside the
    // "save.dat.tmp" prefix.
    const std::string other = dir.File("options.flx.tmp.Ab12Cd");
    for (const std::string& path : {stale[0], stale[1], fresh, other})
        ASSERT_TRUE(test::WriteFile(path, "left from a crash"));
    // A save in progress holds its temporary locked, however old it is.
    Age(fresh, AtomicFile::kStaleSeconds + 5);
    // An flock lock belongs to the open file description, so an attempt through a separate open
    // conflicts with it even within this process. That lets one test play both copies of the game.
    int held = open(fresh.c_str(), O_RDONLY);
    ASSERT_GE(held, 0);
    ASSERT_EQ(flock(held, LOCK_EX), 0);

    EXPECT_EQ(AtomicFile::Replace(target, "fresh"), AtomicFile::Result::kWritten);
    // Closing drops the lock, so this must come after Replace.
    close(held);
    EXPECT_EQ(test::ReadFile(target), "fresh");
    EXPECT_FALSE(fs::exists(stale[0]));
    EXPECT_FALSE(fs::exists(stale[1]));
    EXPECT_TRUE(fs::exists(fresh)) << "another copy of the game may be writing it";
    EXPECT_TRUE(fs::exists(other)) << "another file's temporary";
}

TEST(AtomicFile, MissingFolderFailsToOpen)
{
    test::TempDir dir;
    const std::string target = dir.File("absent/options.flx");
    // The missing parent folder is reported, not created.
    EXPECT_EQ(AtomicFile::Replace(target, "x"), AtomicFile::Result::kOpenFailed);
    EXPECT_FALSE(fs::exists(dir.File("absent")));
}

TEST(AtomicFile, FolderAtTheTemporaryPrefixNeitherBlocksNorGoes)
{
    test::TempDir dir;
    const std::string target = dir.File("options.flx");
    ASSERT_TRUE(test::WriteFile(target, "old"));
    fs::create_directory(target + ".tmp");
    // The folder is made old so that its age cannot be what spares it. The save also has to
    // succeed while the bare ".tmp" name is taken.
    Age(target + ".tmp", AtomicFile::kStaleSeconds + 5);
    EXPECT_EQ(AtomicFile::Replace(target, "new"), AtomicFile::Result::kWritten);
    EXPECT_EQ(test::ReadFile(target), "new");
    EXPECT_TRUE(fs::is_directory(target + ".tmp")) << "not ours to remove";
}

TEST(AtomicFile, FolderAtTheTargetFailsToWriteAndRemovesTheTemporary)
{
    test::TempDir dir;
    const std::string target = dir.File("highscores.flx");
    fs::create_directory(target);
    int error = 0;
    // A plain file cannot be renamed over a folder, which gives EISDIR. This counts as a write
    // failure and not an open failure, and the temporary must still be removed.
    EXPECT_EQ(AtomicFile::Replace(target, "new", error), AtomicFile::Result::kWriteFailed);
    EXPECT_EQ(error, EISDIR);
    EXPECT_TRUE(fs::is_directory(target));
    EXPECT_TRUE(Temporaries(target).empty());
}

TEST(AtomicFile, LinkAtTheTemporaryNameIsNotFollowed)
{
    test::TempDir dir;
    const std::string target = dir.File("options.flx");
    const std::string elsewhere = dir.File("elsewhere");
    ASSERT_TRUE(test::WriteFile(elsewhere, "untouched"));
    ASSERT_EQ(symlink(elsewhere.c_str(), (target + ".tmp").c_str()), 0);
    Age(target + ".tmp", AtomicFile::kStaleSeconds + 5);
    EXPECT_EQ(AtomicFile::Replace(target, "new"), AtomicFile::Result::kWritten);
    EXPECT_EQ(test::ReadFile(target), "new");
    // Had the save opened the ".tmp" name and followed the link, its bytes would have ended up in
    // this file.
    EXPECT_EQ(test::ReadFile(elsewhere), "untouched");
    EXPECT_TRUE(fs::is_symlink(target + ".tmp"));
}

TEST(AtomicFile, FileSizeLimitFailsTheWriteAndKeepsTheOldFile)
{
    test::TempDir dir;
    const std::string target = dir.File("options.flx");
    ASSERT_TRUE(test::WriteFile(target, "the player's old bytes"));
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default SIGXFSZ kills a process that writes beyond its limit. With the signal
        // ignored, the write returns EFBIG and Replace can report it.
        AtomicFile::IgnoreFileSizeSignal();
        // Sets both the soft and the hard limit to zero, so the very first byte fails. An
        // unprivileged process cannot raise a hard limit again, which is one more reason to do
        // this in a child.
        rlimit limit {0, 0};
        setrlimit(RLIMIT_FSIZE, &limit);
        int error = 0;
        AtomicFile::Result result = AtomicFile::Replace(target, "new bytes", error);
        // Leaves at once with the verdict as exit status. Returning from the test body instead
        // would run dir's destructor in the child and continue the test run there.
        _exit(result == AtomicFile::Result::kWriteFailed && error == EFBIG ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    // The exit status means something only after a normal exit, so death by a signal is ruled out
    // first.
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write must fail with EFBIG";
    EXPECT_EQ(test::ReadFile(target), "the player's old bytes");
    EXPECT_TRUE(Temporaries(target).empty());
}

TEST(AtomicFile, MoveAsideReplacesAnOlderDamagedCopy)
{
    test::TempDir dir;
    const std::string target = dir.File("highscores.flx");
    ASSERT_TRUE(test::WriteFile(target, "damaged now"));
    ASSERT_TRUE(test::WriteFile(AtomicFile::DamagedPathOf(target), "damaged before"));
    int error = 0;
    // The older damaged copy is overwritten, so only the latest one is kept.
    EXPECT_TRUE(AtomicFile::MoveAside(target, error));
    EXPECT_FALSE(fs::exists(target));
    EXPECT_EQ(test::ReadFile(target + ".damaged"), "damaged now");
    // The first call moved the file away, so this one has no source and reports ENOENT.
    EXPECT_FALSE(AtomicFile::MoveAside(target, error));
    EXPECT_EQ(error, ENOENT);
}

TEST(AtomicFile, RelativeTargetInTheWorkingFolder)
{
    test::TempDir dir;
    const fs::path before = fs::current_path();
    fs::current_path(dir.Path());
    AtomicFile::Result result = AtomicFile::Replace("plain.flx", "bytes");
    // The working folder belongs to the whole process, so it is put back before any check and
    // before the temporary folder goes away.
    fs::current_path(before);
    EXPECT_EQ(result, AtomicFile::Result::kWritten);
    EXPECT_EQ(test::ReadFile(dir.File("plain.flx")), "bytes");
}

TEST(AtomicFile, PiecesLandInOrderAndAnAbandonedFileKeepsTheOldOne)
{
    test::TempDir dir;
    const std::string target = dir.File("frame.png");
    int error = 0;
    // Each write returns whether it succeeded, and && stops at the first failure. The empty piece
    // must count as a success or " three" would be lost. The lengths add up to 4 + 4 + 0 + 6 = 14
    // bytes.
    const auto pieces = [](const AtomicFile::Writer& write) {
        return write("one ") && write(std::string_view("\0two", 4)) && write("") && write(" three");
    };
    EXPECT_EQ(AtomicFile::ReplaceWith(target, pieces, error), AtomicFile::Result::kWritten);
    EXPECT_EQ(test::ReadFile(target), std::string("one \0two three", 14));

    // The producer gives up after writing some of the new file.
    const auto abandoned = [](const AtomicFile::Writer& write) { return write("half of it") && false; };
    // The write itself succeeded here; the producer's false alone is enough to discard the
    // temporary and report a write failure.
    EXPECT_EQ(AtomicFile::ReplaceWith(target, abandoned, error), AtomicFile::Result::kWriteFailed);
    EXPECT_EQ(test::ReadFile(target), std::string("one \0two three", 14));
    EXPECT_TRUE(Temporaries(target).empty());
}

TEST(AtomicFile, AFailedPieceFailsTheFileEvenWhenTheProducerGoesOn)
{
    test::TempDir dir;
    const std::string target = dir.File("frame.png");
    ASSERT_TRUE(test::WriteFile(target, "the old frame"));
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        AtomicFile::IgnoreFileSizeSignal();
        // Four bytes fit: "1234" fills the limit exactly, and "5678" would begin beyond it.
        rlimit limit {4, 4};
        setrlimit(RLIMIT_FSIZE, &limit);
        int error = 0;
        bool laterWriteRefused = false;
        const auto ignoresFailures = [&](const AtomicFile::Writer& write) {
            write("1234");
            write("5678");  // past the limit
            laterWriteRefused = !write("9");  // refused once one failed
            return true;
        };
        // The producer returns true, so the result has to come from the remembered failure of a
        // piece. The error must also still be EFBIG after the later refused write.
        AtomicFile::Result result = AtomicFile::ReplaceWith(target, ignoresFailures, error);
        _exit(result == AtomicFile::Result::kWriteFailed && error == EFBIG && laterWriteRefused ? 0 : 1);
    }
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status)) << "killed by signal " << WTERMSIG(status);
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the file must fail with EFBIG";
    EXPECT_EQ(test::ReadFile(target), "the old frame");
    EXPECT_TRUE(Temporaries(target).empty());
}
