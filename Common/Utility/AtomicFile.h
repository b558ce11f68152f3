#pragma once
#include <functional>
#include <string>
#include <string_view>

// Replaces a player's file so that a crash, a full disk or a second copy of
// the game saving at the same moment leaves either the old file or one new
// one whole, never a mix: the bytes go to a temporary of its own in the same
// folder ("<target>.tmp.XXXXXX", created exclusively, mode 0600), are flushed
// to the disk, and the temporary is renamed over the target. The rename is the
// only step that touches the target. On any failure the temporary is removed
// and the target is untouched.
namespace AtomicFile {

enum class Result
{
    kWritten,      // the target now holds the bytes
    kOpenFailed,   // the temporary could not be created; nothing was written
    kWriteFailed,  // writing, flushing or renaming failed; temporary removed
};

Result Replace(const std::string& target, std::string_view bytes);
// The same; on failure `error` holds the system's error number of the step
// that failed (EFBIG for a file-size limit, ENOSPC for a full disk, ...).
Result Replace(const std::string& target, std::string_view bytes, int& error);

// The same for bytes made piece by piece, so a large file is never held
// whole: `produce` hands each piece to the writer it is given, which returns
// false once a write failed. When `produce` returns false (or a write
// failed) the target is untouched and the result is kWriteFailed.
using Writer = std::function<bool(std::string_view)>;
Result ReplaceWith(const std::string& target, const std::function<bool(const Writer&)>& produce, int& error);

// "<target>.tmp": every temporary of the target begins with it. A save holds
// an exclusive lock on its temporary; one with this prefix that no save holds
// was left by a save that was killed, and the next save of the target removes
// it (where locks are refused, once it is older than kStaleSeconds).
std::string TempPathOf(const std::string& target);
constexpr int kStaleSeconds = 60;

// Renames a player's file that could not be used to "<target>.damaged"
// (replacing an older one), so that the next save cannot destroy its bytes.
// False with the system's error number when it could not be moved.
bool MoveAside(const std::string& target, int& error);
std::string DamagedPathOf(const std::string& target);

// Call once at start-up: a file-size limit then makes a write fail with EFBIG,
// which the save reports, instead of killing the process mid-save.
void IgnoreFileSizeSignal();

}  // namespace AtomicFile
