/*
 * Loads and saves a map of text entries as length-prefixed binary records. LoadChecked opens the
 * path, refuses anything that is not a regular file of acceptable size, reads it whole and passes
 * the bytes to ParseRecords, whose records it merges into the map. Save goes the other way:
 * Serialize builds all the bytes first and AtomicFile swaps them in for the old file. Values stay
 * text throughout; ToFloat and ToInt convert them only when they are read.
 */
#include "Utility/FlexFile.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "Utility/AtomicFile.h"
#include "Utility/Logging.h"

namespace {
// The text of a field: its bytes up to the first NUL, or all of them.
std::string FieldText(const uint8_t* bytes, size_t size)
{
    const void* nul = std::memchr(bytes, 0, size);
    size_t length = nul ? static_cast<size_t>(static_cast<const uint8_t*>(nul) - bytes) : size;
    return std::string(reinterpret_cast<const char*>(bytes), length);
}

// Reads at most `limit` + 1 bytes, so an oversized file is seen without being
// held; false with errno on a read error.
bool ReadAtMost(int fd, size_t limit, std::vector<uint8_t>& out)
{
    uint8_t chunk[16384];
    // The size is tested before each read, so a file of exactly `limit` bytes gets one more read
    // to find its end, and `out` can pass the limit by up to one chunk.
    while (out.size() <= limit) {
        ssize_t got = read(fd, chunk, sizeof chunk);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            return false;
        if (got == 0)
            break;
        out.insert(out.end(), chunk, chunk + got);
    }
    return true;
}
}  // namespace

bool CFlexFile::ParseRecords(std::span<const uint8_t> bytes, Records& out)
{
    std::string damage;
    return ParseRecords(bytes, out, damage);
}

bool CFlexFile::ParseRecords(std::span<const uint8_t> bytes, Records& out, std::string& damage)
{
    const uint8_t* p = bytes.data();
    size_t left = bytes.size();
    bool intact = true;
    while (left > 0) {
        // The bytes 02 61 00 02 00 00 00 31 00 give the key "a" and the value "1": each length
        // counts the closing NUL. Every length is compared with `left` before the pointer moves,
        // so nothing past the span is read.
        size_t keySize = p[0];
        ++p, --left;
        if (keySize > left) {
            damage = "a key is cut short";
            return false;
        }
        std::string key = FieldText(p, keySize);
        p += keySize, left -= keySize;

        if (left < 4) {
            damage = "a value length is cut short";
            return false;
        }
        // Each byte is widened to unsigned first; shifted by 24 as a plain int, a byte of 128 or
        // more would reach the sign bit.
        uint32_t valueSize = static_cast<uint32_t>(p[0]) | static_cast<uint32_t>(p[1]) << 8 |
                             static_cast<uint32_t>(p[2]) << 16 | static_cast<uint32_t>(p[3]) << 24;
        p += 4, left -= 4;
        // The length comes from the file: never trust it beyond what is there.
        if (valueSize > left) {
            damage = "a value runs past the end of the file";
            return false;
        }
        std::string value = FieldText(p, valueSize);
        p += valueSize, left -= valueSize;

        // A key field without its NUL can hold 255 bytes, one more than Save
        // can write back.
        if (key.size() > kMaxKeyLength) {
            // The record has been stepped over already, so parsing goes on with the next one. A
            // later cut-short record replaces this message.
            damage = "a key is longer than 254 bytes";
            intact = false;
            continue;
        }
        out.emplace_back(std::move(key), std::move(value));
    }
    return intact;
}

std::string CFlexFile::Serialize() const
{
    std::string bytes;
    for (const auto& [key, value] : m_values) {
        // The length stored is the size plus one, which would wrap to 0 for a value of UINT32_MAX
        // bytes.
        if (key.size() > kMaxKeyLength || value.size() >= UINT32_MAX) {
            std::fflush(stdout);
            std::fprintf(stderr, "FlexFile key longer than %zu bytes or value too long: \"%.40s\"\n",
                         kMaxKeyLength, key.c_str());
            std::abort();
        }
        // At most 255 because of the check above, so it fits the single length byte.
        bytes.push_back(static_cast<char>(key.size() + 1));
        bytes.append(key);
        bytes.push_back('\0');
        uint32_t valueSize = static_cast<uint32_t>(value.size() + 1);
        // Lowest byte first: a stored length of 300 is written as 2C 01 00 00.
        for (int shift = 0; shift < 32; shift += 8)
            bytes.push_back(static_cast<char>((valueSize >> shift) & 0xFF));
        bytes.append(value);
        bytes.push_back('\0');
    }
    return bytes;
}

bool CFlexFile::Save(const std::string& path) const
{
    // Every key is checked here, before the file is touched.
    const std::string bytes = Serialize();
    int error = 0;
    AtomicFile::Result result = AtomicFile::Replace(path, bytes, error);
    if (result == AtomicFile::Result::kOpenFailed) {
        Logging::ConsoleLog(3, "Could not open FlexFile %s for writing!\n", path.c_str());
        Logging::ConsoleLog(3, "FlexFile %s: %s\n", path.c_str(), std::strerror(error));
        return false;
    }
    for (const auto& [key, value] : m_values) {
        std::printf("KeyName: %s\n", key.c_str());
        std::printf("KeyValue: %s\n", value.c_str());
    }
    if (result != AtomicFile::Result::kWritten) {
        Logging::ConsoleLog(3, "Could not write FlexFile %s: %s\n", path.c_str(), std::strerror(error));
        return false;
    }
    return true;
}

bool CFlexFile::Load(const std::string& path)
{
    LoadStatus status = LoadChecked(path);
    // A damaged file counts as loaded, because its readable records have been merged.
    return status == LoadStatus::kLoaded || status == LoadStatus::kDamaged;
}

CFlexFile::LoadStatus CFlexFile::LoadChecked(const std::string& path)
{
    auto refuse = [&path](LoadStatus status, const char* reason) {
        Logging::ConsoleLog(3, "Could not load FlexFile %s!\n", path.c_str());
        if (status != LoadStatus::kMissing)
            Logging::ConsoleLog(3, "FlexFile %s: %s\n", path.c_str(), reason);
        return status;
    };
    // Non-blocking, so that a pipe at the path cannot stall the launch.
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        // Copied at once, since later calls may change errno.
        int error = errno;
        return refuse(error == ENOENT ? LoadStatus::kMissing : LoadStatus::kUnreadable, std::strerror(error));
    }
    // Type and size are asked of the open descriptor rather than the path, so they describe the
    // very file that is read below, even if the path is replaced meanwhile.
    struct stat info;
    if (fstat(fd, &info) != 0) {
        int error = errno;
        close(fd);
        return refuse(LoadStatus::kUnreadable, std::strerror(error));
    }
    if (!S_ISREG(info.st_mode)) {
        close(fd);
        return refuse(LoadStatus::kNotAFile, S_ISDIR(info.st_mode) ? "is a folder, not a file"
                                                                   : "is not a regular file");
    }
    char tooLarge[64];
    std::snprintf(tooLarge, sizeof tooLarge, "is larger than %zu bytes", kMaxFileSize);
    if (static_cast<unsigned long long>(info.st_size) > kMaxFileSize) {
        close(fd);
        return refuse(LoadStatus::kTooLarge, tooLarge);
    }
    std::vector<uint8_t> bytes;
    bool readAll = ReadAtMost(fd, kMaxFileSize, bytes);
    // Saved before close, which may set errno itself; it has meaning only when the read failed.
    int readError = errno;
    close(fd);
    if (!readAll)
        return refuse(LoadStatus::kUnreadable, std::strerror(readError));
    // The file grew after it was measured.
    if (bytes.size() > kMaxFileSize)
        return refuse(LoadStatus::kTooLarge, tooLarge);

    Records records;
    std::string damage;
    bool intact = ParseRecords(bytes, records, damage);
    for (auto& [key, value] : records) {
        std::printf("Read Key Name: %s\n", key.c_str());
        std::printf("Read Key Value: %s\n", value.c_str());
        // Overwrites an entry already in the map, while entries whose keys the file lacks stay.
        // The value is moved only after it has been printed.
        m_values[key] = std::move(value);
    }
    if (!intact) {
        Logging::ConsoleLog(3, "Damaged FlexFile %s: %s!\n", path.c_str(), damage.c_str());
        return LoadStatus::kDamaged;
    }
    return LoadStatus::kLoaded;
}

float CFlexFile::ToFloat(const std::string& text)
{
    // Text that does not start with a number gives 0. "1e39" fits a double but not a float, so it
    // ends as infinity; a NaN fails both comparisons and passes through.
    double value = std::strtod(text.c_str(), nullptr);
    // Out of float range is undefined as a plain conversion; give the
    // infinity the narrowing would round to.
    if (value > FLT_MAX)
        return INFINITY;
    if (value < -FLT_MAX)
        return -INFINITY;
    return static_cast<float>(value);
}

int CFlexFile::ToInt(const std::string& text)
{
    // Parsing stops at the first character that is no digit: "12abc" gives 12 and "abc" gives 0.
    // "3000000000" is clamped to 2147483647 where int has 32 bits.
    long value = std::strtol(text.c_str(), nullptr, 10);
    if (value > INT_MAX)
        return INT_MAX;
    if (value < INT_MIN)
        return INT_MIN;
    return static_cast<int>(value);
}
