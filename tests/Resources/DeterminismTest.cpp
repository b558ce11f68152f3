// Two runs of the resource generators write the same bytes.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/TestSupport.h"

// Handed to the children so that they run with the test's own environment.
extern char** environ;

namespace {

const std::string kTools = std::string(FLAK_BINARY_DIR) + "/tools/bin/";

// Starts a program and returns at once with its process id, or -1 if it could not be started. The
// caller has to wait for it. The first argument must be a full path, since posix_spawn does not
// search PATH.
pid_t Start(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    for (const std::string& a : args) {
        // These pointers borrow the strings in args, which outlive the spawn call.
        argv.push_back(const_cast<char*>(a.c_str()));
    }
    // The argument list must end with a null pointer; that is how its length is known.
    argv.push_back(nullptr);
    pid_t pid = -1;
    if (posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) != 0) {
        return -1;
    }
    return pid;
}

// Keyed by bare file name, so two folders can be compared whatever order the system lists them in.
std::map<std::string, std::string> Contents(const std::string& dir)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir)) {
        files[entry.path().filename().string()] = test::ReadFile(entry.path().string());
    }
    return files;
}

TEST(ArtGeneratorTest, TwoGeneratorRunsWriteIdenticalFiles)
{
    test::TempDir first;
    test::TempDir second;
    const char* groups[] = {"menus", "widgets", "icons", "explosions", "smoke", "skies", "skins"};
    std::vector<pid_t> running;
    // Starts 16 processes side by side: one fontgen and seven imagegen groups for each folder.
    for (const test::TempDir* dir : {&first, &second}) {
        running.push_back(Start({kTools + "fontgen", dir->Path()}));
        for (const char* group : groups) {
            running.push_back(Start({kTools + "imagegen", group, dir->Path()}));
        }
    }
    for (pid_t pid : running) {
        // Checked before waiting, because waitpid with -1 would wait for whichever child ends
        // first.
        ASSERT_GT(pid, 0) << "a generator did not start";
        int status = 0;
        ASSERT_EQ(waitpid(pid, &status, 0), pid);
        EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << "a generator failed";
    }
    std::map<std::string, std::string> a = Contents(first.Path());
    std::map<std::string, std::string> b = Contents(second.Path());
    // Keeps the comparison from passing on two folders that are equally empty.
    EXPECT_GE(a.size(), 47u);
    ASSERT_EQ(a.size(), b.size());
    // With equal sizes, finding every name of one map in the other proves that both hold the same
    // names.
    for (const auto& [name, bytes] : a) {
        auto other = b.find(name);
        ASSERT_NE(other, b.end()) << name;
        EXPECT_FALSE(bytes.empty()) << name;
        EXPECT_TRUE(bytes == other->second) << name << " differs between runs";
    }
}

TEST(ArtGeneratorTest, BuildOutputMatchesAFreshRun)
{
    // The shipped files are the generators' current output, not stale leftovers.
    test::TempDir fresh;
    pid_t pid = Start({kTools + "imagegen", "icons", fresh.Path()});
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    // Compares the icons group alone, one fresh file at a time, with the file of the same name in
    // the resource folder.
    for (const auto& [name, bytes] : Contents(fresh.Path())) {
        EXPECT_TRUE(bytes == test::ReadFile(std::string(FLAK_RESOURCE_DIR) + "/" + name)) << name;
    }
}

TEST(ArtGeneratorTest, UnknownGroupIsRefused)
{
    test::TempDir dir;
    pid_t pid = Start({kTools + "imagegen", "no-such-group", dir.Path()});
    ASSERT_GT(pid, 0);
    int status = 0;
    ASSERT_EQ(waitpid(pid, &status, 0), pid);
    // The generator must exit by itself with an error code; being killed by a signal does not
    // count as a refusal.
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) != 0);
    EXPECT_TRUE(std::filesystem::is_empty(dir.Path()));
}

}  // namespace
