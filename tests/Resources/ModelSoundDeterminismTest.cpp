// The model and sound generators write the same bytes on every run, and the
// resource folder holds their current output.
#include <gtest/gtest.h>

#include <spawn.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "support/TestSupport.h"

// Runs the two generator programs as child processes and compares the files they leave in two
// temporary folders with each other and with the resource folder. Start launches a child and
// returns its pid, and Finish takes that pid once, waits for the child and turns its end into an
// exit code. Contents maps file names to bytes, so the comparison does not depend on the order in
// which a folder is listed. A second test uses the same pair of calls to pin the exit codes for a
// bad or absent folder argument.
extern char** environ;

namespace {

const std::string kTools = std::string(FLAK_BINARY_DIR) + "/tools/bin/";

const char* const kModels[] = {"b-52.dae",  "f-22.dae",        "arrow.dae",      "Skydome.dae",
                               "icbm.dae",  "MirvMissile.dae", "sidewinder.dae", "mk-82_bomb.dae"};
const char* const kSounds[] = {"flakwatch.wav",          "aaguncut.wav",           "buttonpress.wav",
                               "buttonrelease.wav",      "dive.wav",               "Explosion_Small_02.wav",
                               "Explosion_Short_02.wav", "bomb2.wav",              "TypewriterLong.wav",
                               "WarSounds22Mono.wav"};

// The first argument is both the program's path and its argv[0], so args must not be empty.
// posix_spawn does not search PATH. A failed start gives -1, which Finish passes on as -1.
pid_t Start(const std::vector<std::string>& args)
{
    std::vector<char*> argv;
    // The pointers borrow the strings in args, which outlive the spawn call.
    for (const std::string& a : args)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    pid_t pid = -1;
    return posix_spawn(&pid, argv[0], nullptr, nullptr, argv.data(), environ) == 0 ? pid : -1;
}

// The exit code, or -1 when the program did not start or end normally.
int Finish(pid_t pid)
{
    int status = 0;
    // The pid test has to come first: waitpid(-1) would wait for any child and take the status of
    // another generator.
    if (pid <= 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status))
        return -1;
    return WEXITSTATUS(status);
}

// The whole file in one read (the music is megabytes).
std::string Slurp(const std::string& path)
{
    std::string bytes;
    if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
        char chunk[1 << 16];
        // A short read still appends only the bytes received, zero bytes included. A file that
        // cannot be opened gives an empty string, the same as an empty file.
        for (size_t got; (got = std::fread(chunk, 1, sizeof chunk, file)) > 0;)
            bytes.append(chunk, got);
        std::fclose(file);
    }
    return bytes;
}

std::map<std::string, std::string> Contents(const std::string& dir)
{
    std::map<std::string, std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir))
        files[entry.path().filename().string()] = Slurp(entry.path().string());
    return files;
}

TEST(ModelSoundDeterminismTest, TwoRunsWriteTheShippedBytes)
{
    test::TempDir first, second;
    std::vector<pid_t> running;
    // All four children start before the first wait, so they run side by side, and both generators
    // write into each folder.
    for (const test::TempDir* dir : {&first, &second}) {
        running.push_back(Start({kTools + "modelgen", dir->Path()}));
        running.push_back(Start({kTools + "soundgen", dir->Path()}));
    }
    for (pid_t pid : running)
        ASSERT_EQ(Finish(pid), 0) << "a generator failed or did not start";

    const std::map<std::string, std::string> a = Contents(first.Path()), b = Contents(second.Path());
    std::vector<std::string> expected(std::begin(kModels), std::end(kModels));
    expected.insert(expected.end(), std::begin(kSounds), std::end(kSounds));
    // 8 models and 10 sounds make 18. Equal counts here, with each name found below, also rule out
    // extra files.
    ASSERT_EQ(a.size(), expected.size());
    ASSERT_EQ(b.size(), expected.size());
    for (const std::string& name : expected) {
        ASSERT_TRUE(a.count(name) && b.count(name)) << name << " was not written";
        EXPECT_FALSE(a.at(name).empty()) << name;
        // Compared inside EXPECT_TRUE because EXPECT_EQ would print both files' bytes on a
        // mismatch.
        EXPECT_TRUE(a.at(name) == b.at(name)) << name << " differs between runs";
        EXPECT_TRUE(a.at(name) == Slurp(std::string(FLAK_RESOURCE_DIR) + "/" + name))
            << name << " in the resource folder is not the generators' current output";
    }
}

TEST(ModelSoundDeterminismTest, AMissingOutputFolderFails)
{
    test::TempDir dir;
    const std::string missing = dir.File("no-such-folder");
    // 1 stands for a folder that does not exist, 2 for no folder argument. Neither equals Finish's
    // -1, so a program that did not start fails here as well.
    EXPECT_EQ(Finish(Start({kTools + "modelgen", missing})), 1);
    EXPECT_EQ(Finish(Start({kTools + "soundgen", missing})), 1);
    EXPECT_EQ(Finish(Start({kTools + "modelgen"})), 2);
    EXPECT_EQ(Finish(Start({kTools + "soundgen"})), 2);
    EXPECT_FALSE(std::filesystem::exists(missing));
}

}  // namespace
