/*
 * Checks where the program finds its resources and keeps its documents. The resolving functions
 * take an environment lookup or an executable path as an argument, so they can be tried without
 * changing the process, while folder creation is checked by real modes in temporary folders. The
 * last two tests run SetPlatformPaths as a whole: it reads the real environment, fills the three
 * global paths and prints two of them. Those tests therefore save and restore both the variable
 * and the globals.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>
#include <optional>
#include <pwd.h>
#include <string>
#include <sys/stat.h>
#include <unistd.h>

#include "Platform/Paths.h"
#include "Utility/Paths.h"
#include "support/TestSupport.h"

namespace fs = std::filesystem;

namespace {

// Sets or clears an environment variable for one scope.
class ScopedEnv
{
public:
    ScopedEnv(const char* name, const char* value) : m_name(name)
    {
        // The old value is copied before setenv runs, because the pointer from getenv may no
        // longer hold it afterwards.
        if (const char* old = std::getenv(name))
            m_old = old;
        if (value)
            setenv(name, value, 1);
        else
            unsetenv(name);
    }
    ~ScopedEnv()
    {
        if (m_old)
            setenv(m_name.c_str(), m_old->c_str(), 1);
        else
            unsetenv(m_name.c_str());
    }
    // A copy would restore the variable a second time, at the wrong moment.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    std::string m_name;
    // No value means the variable was unset before, which differs from being set to an empty
    // string; the destructor treats the two differently.
    std::optional<std::string> m_old;
};

Platform::EnvLookup FakeEnv(std::map<std::string, std::string> values)
{
    // The map is captured by value, so the lookup stays usable after FakeEnv has returned.
    return [values](const char* name) -> std::optional<std::string> {
        auto found = values.find(name);
        if (found == values.end())
            return std::nullopt;
        return found->second;
    };
}

// Gives 0 when the path cannot be read, which matches none of the expected modes. The mask keeps
// the setuid, setgid and sticky bits, so a comparison with 0700 also demands that they are clear.
unsigned Mode(const std::string& path)
{
    struct stat info;
    if (stat(path.c_str(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

// Strips trailing slashes as the table expects of HOME, so a home of "/" becomes empty and the
// joined path starts with a single slash. A user without an entry also gives an empty string.
std::string PasswordHome()
{
    const passwd* entry = getpwuid(getuid());
    std::string home = entry && entry->pw_dir ? entry->pw_dir : "";
    while (!home.empty() && home.back() == '/')
        home.pop_back();
    return home;
}

}  // namespace

// The order of choice is an absolute XDG_DATA_HOME, then a non-empty HOME, then the password
// database. With "/" as data home, stripping the slashes leaves nothing, and the result is
// "/flakwatch" rather than "//flakwatch".
TEST(DocPath, Table)
{
    const std::string fromPasswd = PasswordHome() + "/.local/share/flakwatch";
    struct Row
    {
        const char* what;
        std::map<std::string, std::string> env;
        std::string expected;
    } rows[] = {
        {"absolute data home", {{"XDG_DATA_HOME", "/x/data"}, {"HOME", "/home/p"}}, "/x/data/flakwatch"},
        {"trailing slash", {{"XDG_DATA_HOME", "/x/data/"}, {"HOME", "/home/p"}}, "/x/data/flakwatch"},
        {"trailing slashes", {{"XDG_DATA_HOME", "/x/data//"}}, "/x/data/flakwatch"},
        {"root as data home", {{"XDG_DATA_HOME", "/"}}, "/flakwatch"},
        {"relative data home is ignored", {{"XDG_DATA_HOME", "rel/data"}, {"HOME", "/home/p"}},
         "/home/p/.local/share/flakwatch"},
        {"empty data home is ignored", {{"XDG_DATA_HOME", ""}, {"HOME", "/home/p"}}, "/home/p/.local/share/flakwatch"},
        {"unset data home", {{"HOME", "/home/p"}}, "/home/p/.local/share/flakwatch"},
        {"home with trailing slash", {{"HOME", "/home/p/"}}, "/home/p/.local/share/flakwatch"},
        {"no home: password database", {}, fromPasswd},
        {"empty home: password database", {{"HOME", ""}}, fromPasswd},
    };
    for (const Row& row : rows)
        EXPECT_EQ(Platform::ResolveDocPath(FakeEnv(row.env)), row.expected) << row.what;
}

TEST(DocPath, MissingFoldersAreMadePrivate)
{
    test::TempDir dir;
    // Three levels are missing, and each one made on the way has to be private, not just the last.
    const std::string path = dir.File("a/b/flakwatch");
    ASSERT_TRUE(Platform::MakeFolders(path));
    EXPECT_EQ(Mode(dir.File("a")), 0700u);
    EXPECT_EQ(Mode(dir.File("a/b")), 0700u);
    EXPECT_EQ(Mode(path), 0700u);
    EXPECT_TRUE(Platform::MakeFolders(path)) << "existing folders are fine";
}

TEST(DocPath, ExistingFoldersKeepTheirMode)
{
    test::TempDir dir;
    fs::create_directory(dir.File("shared"));
    // The mode is set explicitly because the one create_directory gives depends on the umask.
    chmod(dir.File("shared").c_str(), 0755);
    ASSERT_TRUE(Platform::MakeFolders(dir.File("shared/flakwatch")));
    EXPECT_EQ(Mode(dir.File("shared")), 0755u);
    EXPECT_EQ(Mode(dir.File("shared/flakwatch")), 0700u);
}

TEST(DocPath, FileInTheWayFails)
{
    test::TempDir dir;
    // A plain file fails both as a parent and as the target itself: existing is not enough, it has
    // to be a folder. The empty path fails as well.
    ASSERT_TRUE(test::WriteFile(dir.File("blocker"), "x"));
    EXPECT_FALSE(Platform::MakeFolders(dir.File("blocker/flakwatch")));
    EXPECT_FALSE(Platform::MakeFolders(dir.File("blocker")));
    EXPECT_FALSE(Platform::MakeFolders(""));
}

TEST(DataPath, BuildLayout)
{
    test::TempDir dir;
    fs::create_directory(dir.File("resources"));
    // The executable itself is never created; the folder beside its path is enough to find the
    // resources.
    auto found = Platform::ResolveDataPath(dir.File("flakwatch"));
    ASSERT_TRUE(found);
    // Both sides are canonical, since the temporary folder may itself be reached through a link.
    EXPECT_EQ(*found, fs::canonical(dir.File("resources")).string());
}

TEST(DataPath, InstallLayout)
{
    test::TempDir dir;
    fs::create_directories(dir.File("bin"));
    fs::create_directories(dir.File("share/flakwatch"));
    // From bin the install layout is one level up and then down into share/flakwatch.
    auto found = Platform::ResolveDataPath(dir.File("bin/flakwatch"));
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, fs::canonical(dir.File("share/flakwatch")).string());
    EXPECT_EQ(found->find(".."), std::string::npos) << "canonical";
}

TEST(DataPath, BuildLayoutWinsOverInstallLayout)
{
    test::TempDir dir;
    fs::create_directories(dir.File("bin/resources"));
    fs::create_directories(dir.File("share/flakwatch"));
    auto found = Platform::ResolveDataPath(dir.File("bin/flakwatch"));
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, fs::canonical(dir.File("bin/resources")).string());
}

TEST(DataPath, NeitherLayout)
{
    test::TempDir dir;
    fs::create_directories(dir.File("bin"));
    // A plain file named resources must not pass for the build layout.
    ASSERT_TRUE(test::WriteFile(dir.File("bin/resources"), "not a folder"));
    EXPECT_FALSE(Platform::ResolveDataPath(dir.File("bin/flakwatch")));
}

TEST(DataPath, LinkedFolderIsResolved)
{
    test::TempDir dir;
    fs::create_directories(dir.File("real"));
    fs::create_directory_symlink(dir.File("real"), dir.File("resources"));
    auto found = Platform::ResolveDataPath(dir.File("flakwatch"));
    ASSERT_TRUE(found);
    EXPECT_EQ(*found, fs::canonical(dir.File("real")).string());
}

TEST(PlatformPaths, SetFillsThePathsAndPrintsThem)
{
    // SetPlatformPaths overwrites these globals, and other tests in the same process would see the
    // change if they were not put back.
    test::ScopedGlobal<std::string> data(g_dataPath), doc(g_docPath), root(g_rootPath);
    test::TempDir dir;
    // This folder does not exist yet, so the call has to make both it and the flakwatch folder
    // inside, which the two mode checks at the end confirm.
    const std::string dataHome = dir.File("xdg");
    ScopedEnv env("XDG_DATA_HOME", dataHome.c_str());

    testing::internal::CaptureStdout();
    Platform::SetPlatformPaths();
    const std::string out = testing::internal::GetCapturedStdout();

    // The test binaries sit beside the build's resource folder.
    const std::string resources = fs::canonical(FLAK_RESOURCE_DIR).string();
    EXPECT_EQ(g_dataPath, resources);
    EXPECT_EQ(g_docPath, dataHome + "/flakwatch");
    // The root is the documents path without its last folder.
    EXPECT_EQ(g_rootPath, dataHome);
    EXPECT_EQ(out, "DataPath: " + resources + "\nDoc Path:" + dataHome + "/flakwatch\n");
    EXPECT_EQ(Mode(g_docPath), 0700u);
    EXPECT_EQ(Mode(dataHome), 0700u);
}

TEST(PlatformPaths, UnmakeableDocumentsFolderIsLoggedAndKept)
{
    test::ScopedGlobal<std::string> data(g_dataPath), doc(g_docPath), root(g_rootPath);
    test::TempDir dir;
    ASSERT_TRUE(test::WriteFile(dir.File("blocker"), "x"));
    // The path is absolute and so accepted as data home, but being a file it can hold no folder.
    const std::string dataHome = dir.File("blocker");
    ScopedEnv env("XDG_DATA_HOME", dataHome.c_str());

    test::LogCapture log;
    testing::internal::CaptureStdout();
    Platform::SetPlatformPaths();
    testing::internal::GetCapturedStdout();
    // The paths are filled in although the folder could not be made; the failure shows only in the
    // log.
    EXPECT_EQ(g_docPath, dataHome + "/flakwatch");
    EXPECT_EQ(g_rootPath, dataHome);
    EXPECT_NE(log.Text().find("Could not create the documents folder " + dataHome + "/flakwatch"), std::string::npos)
        << log.Text();
}
