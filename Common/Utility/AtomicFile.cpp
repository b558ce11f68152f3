#include "Utility/AtomicFile.h"

#include <cstdio>
#include <fcntl.h>
#include <unistd.h>

namespace AtomicFile {

namespace {
std::string FolderOf(const std::string& path)
{
    size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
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

bool WriteAll(FILE* file, std::string_view bytes)
{
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file) != bytes.size())
        return false;
    return std::fflush(file) == 0 && fsync(fileno(file)) == 0;
}
}  // namespace

std::string TempPathOf(const std::string& target) { return target + ".tmp"; }

Result Replace(const std::string& target, std::string_view bytes)
{
    const std::string temp = TempPathOf(target);
    // Never follow a link planted at the temporary name.
    int fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd < 0)
        return Result::kOpenFailed;
    FILE* file = fdopen(fd, "wb");
    if (!file) {
        close(fd);
        unlink(temp.c_str());
        return Result::kOpenFailed;
    }

    bool written = WriteAll(file, bytes);
    // fclose reports late write errors; it closes the file either way.
    written = (std::fclose(file) == 0) && written;
    if (!written || std::rename(temp.c_str(), target.c_str()) != 0) {
        unlink(temp.c_str());
        return Result::kWriteFailed;
    }
    SyncFolder(FolderOf(target));
    return Result::kWritten;
}

}  // namespace AtomicFile
