// The order in which a player file's replacement reaches the disk, and what a
// failing disk leaves behind. fsync and rename are interposed for the whole
// binary: they pass straight through unless a test is tracing them. Either
// sync call counts as "fsync".
#include <gtest/gtest.h>

#include <dlfcn.h>
#include <errno.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "Utility/AtomicFile.h"
#include "Utility/FlexFile.h"
#include "Utility/Logging.h"
#include "support/TestSupport.h"

namespace {

enum class Fail { kNothing, kFileSync, kRename };

struct Step
{
    std::string what;  // "fsync" or "rename"
    std::string path;  // what was synced, or the rename's source
    std::string to;    // the rename's target
    long long size = -1;  // a synced regular file's size
};

struct Trace
{
    std::vector<Step> steps;
    Fail fail = Fail::kNothing;
};

Trace* g_trace = nullptr;

template <typename F>
F Next(const char* name)
{
    return reinterpret_cast<F>(dlsym(RTLD_NEXT, name));
}

std::string PathOf(int fd)
{
    char link[64];
    std::snprintf(link, sizeof link, "/proc/self/fd/%d", fd);
    char target[4096];
    const ssize_t length = readlink(link, target, sizeof target - 1);
    return length > 0 ? std::string(target, size_t(length)) : std::string();
}

// Records a sync of either kind; true when it is to fail.
bool TraceSync(int fd)
{
    if (!g_trace)
        return false;
    Step step{"fsync", PathOf(fd), "", -1};
    struct stat info;
    const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    if (regular)
        step.size = info.st_size;
    g_trace->steps.push_back(step);
    if (regular && g_trace->fail == Fail::kFileSync) {
        errno = EIO;
        return true;
    }
    return false;
}

}  // namespace

extern "C" int fsync(int fd)
{
    static const auto real = Next<int (*)(int)>("fsync");
    return TraceSync(fd) ? -1 : real(fd);
}

// Syncing the data alone is as good for a new file's bytes.
extern "C" int fdatasync(int fd)
{
    static const auto real = Next<int (*)(int)>("fdatasync");
    return TraceSync(fd) ? -1 : real(fd);
}

extern "C" int rename(const char* from, const char* to)
{
    static const auto real = Next<int (*)(const char*, const char*)>("rename");
    if (g_trace) {
        g_trace->steps.push_back({"rename", from, to, -1});
        if (g_trace->fail == Fail::kRename) {
            errno = EIO;
            return -1;
        }
    }
    return real(from, to);
}

namespace {

class AtomicFileDurabilityTest : public testing::Test
{
protected:
    AtomicFileDurabilityTest()
        : m_folder(std::filesystem::canonical(m_docs.Path()).string()), m_target(m_folder + "/options.flx")
    {
    }
    ~AtomicFileDurabilityTest() override { g_trace = nullptr; }

    std::vector<std::string> Names() const
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(m_folder))
            names.push_back(entry.path().filename());
        return names;
    }

    test::TempDir m_docs;
    std::string m_folder;
    std::string m_target;
    Trace m_trace;
};

}  // namespace

TEST_F(AtomicFileDurabilityTest, SyncsTheWholeTemporaryThenRenamesThenSyncsTheFolder)
{
    ASSERT_TRUE(test::WriteFile(m_target, "old"));
    const std::string bytes(10000, 'n');
    g_trace = &m_trace;
    ASSERT_EQ(AtomicFile::Replace(m_target, bytes), AtomicFile::Result::kWritten);
    g_trace = nullptr;

    const std::vector<Step>& steps = m_trace.steps;
    ASSERT_EQ(steps.size(), 3u);
    const Step& fileSync = steps[0];
    const Step& move = steps[1];
    const Step& folderSync = steps[2];
    EXPECT_EQ(fileSync.what, "fsync");
    EXPECT_EQ(fileSync.size, static_cast<long long>(bytes.size())) << "synced before every byte was written";
    EXPECT_EQ(move.what, "rename");
    EXPECT_EQ(move.path, fileSync.path) << "the synced file is the one renamed";
    EXPECT_EQ(move.to, m_target);
    EXPECT_EQ(std::filesystem::path(move.path).parent_path(), m_folder) << "the temporary lies beside the file";
    EXPECT_EQ(folderSync.what, "fsync");
    EXPECT_EQ(folderSync.path, m_folder);
    EXPECT_EQ(test::ReadFile(m_target), bytes);
    EXPECT_EQ(Names(), std::vector<std::string>{"options.flx"});
}

// A disk that refuses the write, the flush or the rename: the old file stays
// whole, the temporary goes and the player file's writer says so.
TEST_F(AtomicFileDurabilityTest, AFailureKeepsTheOldFileRemovesTheTemporaryAndLogs)
{
    struct Row
    {
        const char* name;
        Fail fail;
        bool fullDisk;  // writes beyond a few bytes fail
    } rows[] = {
        {"write", Fail::kNothing, true},
        {"fsync", Fail::kFileSync, false},
        {"rename", Fail::kRename, false},
    };
    CFlexFile file;
    file.SetValue("TiltSensitivity", std::string(5000, '7'));
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(test::WriteFile(m_target, "old"));
        m_trace = Trace();
        m_trace.fail = row.fail;

        struct rlimit saved;
        ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        void (*savedHandler)(int) = signal(SIGXFSZ, SIG_IGN);
        if (row.fullDisk) {
            struct rlimit small = saved;
            small.rlim_cur = 1024;
            ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        }
        // The log's copy goes to memory, which no file size limit reaches.
        char* logText = nullptr;
        size_t logSize = 0;
        FILE* logCopy = open_memstream(&logText, &logSize);
        ASSERT_NE(logCopy, nullptr);
        test::ScopedGlobal<FILE*> logGuard(Logging::fp, logCopy);
        g_trace = &m_trace;
        const bool written = file.Save(m_target);
        g_trace = nullptr;
        setrlimit(RLIMIT_FSIZE, &saved);
        signal(SIGXFSZ, savedHandler);
        std::fclose(logCopy);
        const std::string log(logText, logSize);
        std::free(logText);

        EXPECT_FALSE(written);
        EXPECT_EQ(test::ReadFile(m_target), "old");
        EXPECT_EQ(Names(), std::vector<std::string>{"options.flx"}) << "the temporary is left behind";
        EXPECT_NE(log.find(m_target), std::string::npos) << "no line names the file: " << log;
        for (const Step& step : m_trace.steps)
            EXPECT_FALSE(step.what == "rename" && row.fail != Fail::kRename)
                << "renamed after a failed " << row.name;
    }
}
