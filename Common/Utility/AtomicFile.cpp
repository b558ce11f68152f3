#include "Utility/AtomicFile.h"

#include <cerrno>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>


namespace AtomicFile {

namespace {
struct Split
{
    std::string folder;
    std::string name;
};

Split SplitPath(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {".", path};
    return {slash == 0 ? "/" : path.substr(0, slash), path.substr(slash + 1)};
}

// Makes the rename itself durable. Some file systems refuse to sync a folder
// (EINVAL); the file is already complete and in place then, so that is no
// failure of the save.
void SyncFolder(const std::string& folder)
{
    int fd = open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    fsync(fd);
    close(fd);
}

// Removes regular files "<name>.tmp" and "<name>.tmp.*" that no save holds:
// a save keeps an exclusive lock on its temporary until the rename, and the
// lock dies with a killed save, so what is left unlocked was left behind.
// Without locks (a file system that refuses them) only those untouched for
// kStaleSeconds go.
void RemoveStaleTemporaries(const Split& target)
{
    DIR* folder = opendir(target.folder.c_str());
    if (!folder)
        return;
    const std::string prefix = target.name + ".tmp";
    const time_t now = std::time(nullptr);
    while (dirent* entry = readdir(folder)) {
        std::string_view name = entry->d_name;
        if (name.substr(0, prefix.size()) != prefix ||
            (name.size() > prefix.size() && name[prefix.size()] != '.'))
            continue;
        int fd = openat(dirfd(folder), entry->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
        if (fd < 0)
            continue;
        struct stat info;
        if (fstat(fd, &info) == 0 && S_ISREG(info.st_mode)) {
            bool unheld = flock(fd, LOCK_EX | LOCK_NB) == 0;
            if (!unheld && errno != EWOULDBLOCK)
                unheld = now - info.st_mtime >= kStaleSeconds;
            if (unheld)
                unlinkat(dirfd(folder), entry->d_name, 0);
        }
        close(fd);
    }
    closedir(folder);
}

// Creates "<prefix>.XXXXXX" exclusively, never through a link; -1 with errno
// when no name could be had.
int CreateTemporary(const std::string& prefix, std::string& path)
{
    static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    // The process id keeps two copies of the game apart even when their
    // clocks and counters agree.
    unsigned long long seed = static_cast<unsigned long long>(getpid()) << 32 ^
                              static_cast<unsigned long long>(std::time(nullptr)) ^
                              reinterpret_cast<uintptr_t>(&path);
    for (int attempt = 0; attempt < 100; ++attempt) {
        timespec now {};
        clock_gettime(CLOCK_MONOTONIC, &now);
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL + static_cast<unsigned long long>(now.tv_nsec);
        std::string suffix = ".";
        unsigned long long bits = seed;
        for (int i = 0; i < 6; ++i, bits /= 62)
            suffix.push_back(kLetters[bits % 62]);
        path = prefix + suffix;
        int fd = open(path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600);
        if (fd < 0 && errno != EEXIST)
            return fd;
        if (fd < 0)
            continue;
        // Held until the save ends; another save's sweep may have taken the
        // file in the instant before, so it must still be the one at the name.
        flock(fd, LOCK_EX);
        struct stat mine, named;
        if (fstat(fd, &mine) == 0 && lstat(path.c_str(), &named) == 0 && mine.st_ino == named.st_ino &&
            mine.st_dev == named.st_dev)
            return fd;
        close(fd);
    }
    errno = EEXIST;
    return -1;
}

bool WriteBytes(int fd, std::string_view bytes, int& error)
{
    const char* p = bytes.data();
    size_t left = bytes.size();
    while (left > 0) {
        ssize_t wrote = write(fd, p, left);
        if (wrote < 0 && errno == EINTR)
            continue;
        if (wrote <= 0) {
            error = wrote < 0 ? errno : ENOSPC;
            return false;
        }
        p += wrote;
        left -= static_cast<size_t>(wrote);
    }
    return true;
}
}  // namespace

std::string TempPathOf(const std::string& target) { return target + ".tmp"; }

std::string DamagedPathOf(const std::string& target) { return target + ".damaged"; }

bool MoveAside(const std::string& target, int& error)
{
    if (std::rename(target.c_str(), DamagedPathOf(target).c_str()) != 0) {
        error = errno;
        return false;
    }
    SyncFolder(SplitPath(target).folder);
    return true;
}

void IgnoreFileSizeSignal() { std::signal(SIGXFSZ, SIG_IGN); }

Result Replace(const std::string& target, std::string_view bytes)
{
    int error = 0;
    return Replace(target, bytes, error);
}

Result Replace(const std::string& target, std::string_view bytes, int& error)
{
    return ReplaceWith(target, [bytes](const Writer& append) { return append(bytes); }, error);
}

Result ReplaceWith(const std::string& target, const std::function<bool(const Writer&)>& produce, int& error)
{
    error = 0;
    const Split parts = SplitPath(target);
    RemoveStaleTemporaries(parts);

    std::string temp;
    int fd = CreateTemporary(TempPathOf(target), temp);
    if (fd < 0) {
        error = errno;
        return Result::kOpenFailed;
    }
    // The bytes are on the disk once they are synced. The file stays open,
    // and so locked, through the rename: another save's sweep must not take
    // it in between.
    bool failedWrite = false;
    const Writer append = [&](std::string_view bytes) {
        failedWrite = failedWrite || !WriteBytes(fd, bytes, error);
        return !failedWrite;
    };
    bool written = false;
    try {
        written = produce(append) && !failedWrite;
    } catch (...) {
        unlink(temp.c_str());
        close(fd);
        throw;
    }
    if (written && fsync(fd) != 0) {
        error = errno;
        written = false;
    }
    if (written && std::rename(temp.c_str(), target.c_str()) != 0) {
        error = errno;
        written = false;
    }
    if (!written)
        unlink(temp.c_str());
    close(fd);
    if (!written)
        return Result::kWriteFailed;
    SyncFolder(parts.folder);
    return Result::kWritten;
}

}  // namespace AtomicFile
