#pragma once
#include <string>
#include <string_view>

// Replaces a player's file so that a crash or a full disk leaves either the
// old file or the new one, never a mix: the bytes go to "<target>.tmp" in the
// same folder, are flushed to the disk, and the temporary is renamed over the
// target. On any failure the temporary is removed and the target is untouched.
namespace AtomicFile {

enum class Result
{
    kWritten,      // the target now holds the bytes
    kOpenFailed,   // the temporary could not be created; nothing was written
    kWriteFailed,  // writing, flushing or renaming failed; temporary removed
};

Result Replace(const std::string& target, std::string_view bytes);

// "<target>.tmp"
std::string TempPathOf(const std::string& target);

}  // namespace AtomicFile
