/*
 * Finds the folders the game reads from and writes to and stores them in the global paths.
 * SetPlatformPaths drives it all: it settles the resource folder first and exits with status 1 if
 * there is none, then derives the documents folder from the environment, creates it and takes the
 * root path from it. A documents folder that cannot be made is only logged, and the start goes on.
 */
#include "Platform/Paths.h"

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Utility/Logging.h"
#include "Utility/Paths.h"

namespace Platform {

namespace {
bool IsFolder(const std::string& path)
{
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string Canonical(const std::string& path)
{
    char resolved[PATH_MAX];
    if (realpath(path.c_str(), resolved))
        return resolved;
    // Falls back to the path as given when it cannot be resolved, for instance because it does not
    // exist.
    return path;
}

std::string StripTrailingSlashes(std::string path)
{
    // Stops at one character, so the root "/" survives.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

// base + "/" + name with exactly one "/" between them.
std::string Join(std::string base, const std::string& name)
{
    // A base of "/" shrinks to nothing here and still gives "/name" below.
    while (!base.empty() && base.back() == '/')
        base.pop_back();
    return base + "/" + name;
}

std::string ExecutablePath()
{
    char buffer[PATH_MAX];
    // readlink adds no terminating zero, so the string is built from the returned length.
    ssize_t length = readlink("/proc/self/exe", buffer, sizeof buffer - 1);
    if (length <= 0)
        return {};
    return std::string(buffer, static_cast<size_t>(length));
}

std::optional<std::string> SystemEnv(const char* name)
{
    const char* value = std::getenv(name);
    if (!value)
        return std::nullopt;
    return std::string(value);
}

bool SetDataPathBesideExecutable()
{
    std::string exe = ExecutablePath();
    std::optional<std::string> data = ResolveDataPath(exe);
    if (!data) {
        size_t slash = exe.rfind('/');
        std::string dir = slash == std::string::npos ? "." : exe.substr(0, slash);
        std::fprintf(stderr, "No resource folder: neither %s/resources nor %s/../share/flakwatch exists\n",
                     dir.c_str(), dir.c_str());
        return false;
    }
    g_dataPath = *data;
    return true;
}
}  // namespace

std::optional<std::string> ResolveDataPath(const std::string& exePath)
{
    size_t slash = exePath.rfind('/');
    std::string exeDir = slash == std::string::npos ? "." : exePath.substr(0, slash);
    // An executable directly in the root, such as "/game", leaves an empty folder name, which
    // would otherwise be lost as the root.
    if (exeDir.empty())
        exeDir = "/";
    const std::string candidates[] = {exeDir + "/resources", exeDir + "/../share/flakwatch"};
    // The order sets the preference: a resources folder beside the executable wins over the shared
    // one.
    for (const std::string& candidate : candidates)
        if (IsFolder(candidate))
            return StripTrailingSlashes(Canonical(candidate));
    return std::nullopt;
}

std::string ResolveDocPath(const EnvLookup& env)
{
    // A relative XDG_DATA_HOME is ignored, as the XDG rules ask.
    if (auto xdg = env("XDG_DATA_HOME"); xdg && !xdg->empty() && xdg->front() == '/')
        return Join(*xdg, "flakwatch");
    std::string home;
    if (auto value = env("HOME"); value && !value->empty()) {
        home = *value;
    } else if (const passwd* entry = getpwuid(getuid()); entry && entry->pw_dir) {
        home = entry->pw_dir;
    }
    return Join(home, ".local/share/flakwatch");
}

bool MakeFolders(const std::string& path)
{
    if (path.empty())
        return false;
    // Creates one level at a time: "/a/b" tries "/a", then "/a/b". Starting at 1 skips the leading
    // slash, which would give an empty prefix.
    for (size_t pos = 1; pos <= path.size(); ++pos) {
        if (pos != path.size() && path[pos] != '/')
            continue;
        std::string prefix = path.substr(0, pos);
        if (IsFolder(prefix))
            continue;
        // EEXIST is let through because someone else may have made the folder since the check; if
        // it is a plain file instead, the final IsFolder fails.
        if (mkdir(prefix.c_str(), 0700) != 0 && errno != EEXIST)
            return false;
    }
    return IsFolder(path);
}

void SetPlatformPaths(const std::string& dataFolder)
{
    if (!dataFolder.empty()) {
        // A folder asked for explicitly has to exist; there is no fallback to the one beside the
        // executable.
        if (!IsFolder(dataFolder)) {
            std::fprintf(stderr, "No resource folder: %s is not a folder\n", dataFolder.c_str());
            std::exit(1);
        }
        g_dataPath = StripTrailingSlashes(Canonical(dataFolder));
    } else if (!SetDataPathBesideExecutable()) {
        std::exit(1);
    }
    g_docPath = ResolveDocPath(SystemEnv);
    if (!MakeFolders(g_docPath))
        Logging::ConsoleLog(3, "Could not create the documents folder %s: %s\n", g_docPath.c_str(),
                            std::strerror(errno));
    g_rootPath = RootPathOf(g_docPath);
    std::printf("DataPath: %s\nDoc Path:%s\n", g_dataPath.c_str(), g_docPath.c_str());
}

}  // namespace Platform
