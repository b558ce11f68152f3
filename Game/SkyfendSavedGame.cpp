// The game in progress, kept across a termination in "save.dat".
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "Game/SavedGame.h"
#include "Game/SkyfendGameEngine.h"
#include "Game/SkyfendWorld.h"
#include "Utility/AtomicFile.h"
#include "Utility/Logging.h"
#include "Utility/Paths.h"

namespace {
const char* const kSaveFile = "save.dat";

struct FileCloser
{
    // unique_ptr skips its deleter when it holds null, so fclose here never receives a null
    // stream.
    void operator()(std::FILE* file) const { std::fclose(file); }
};
using File = std::unique_ptr<std::FILE, FileCloser>;

// Opened without blocking, so that a pipe at the path cannot stall the
// launch; anything but a regular file counts as no file.
File OpenRegularFile(const std::string& path)
{
    int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return nullptr;
    struct stat info;
    // The test is made on the open descriptor rather than the path, so the file examined is the
    // very one that gets read. A folder can be opened with O_RDONLY and is turned away here.
    if (fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        close(fd);
        return nullptr;
    }
    // Once fdopen succeeds the stream owns the descriptor, and FileCloser closes both. Only when
    // it fails does fd still have to be closed by hand; closing it in both cases would close it
    // twice.
    File file(fdopen(fd, "rb"));
    if (!file)
        close(fd);
    return file;
}

// At most one byte more than a saved game may hold, so an oversized file
// shows as one.
bool ReadSaveFile(const std::string& path, std::string& text)
{
    File file = OpenRegularFile(path);
    if (!file)
        return false;
    text.resize(kSavedGameMaxBytes + 1);
    const size_t read = std::fread(text.data(), 1, text.size(), file.get());
    // A short count is normal for a file below the limit, so ferror and not the count tells a
    // failed read. On false, text still has its full padded size and must not be used.
    if (std::ferror(file.get()))
        return false;
    // Cuts the zero padding left by the first resize, so that the parser sees exactly the bytes of
    // the file.
    text.resize(read);
    return true;
}
}  // namespace

bool CSkyfendGameEngine::HasSavedState() const
{
    return OpenRegularFile(DocFile(kSaveFile)) != nullptr;
}

void CSkyfendGameEngine::ClearSavedState()
{
    // std::remove would also delete a pipe or an empty folder at this path; asking HasSavedState
    // first limits the removal to a regular file that can be opened, and makes the call harmless
    // when there is none.
    if (HasSavedState())
        std::remove(DocFile(kSaveFile).c_str());
}

void CSkyfendGameEngine::SaveGameState()
{
    // Before the first frame nothing has been played: a saved game from the
    // last run is still the one to resume.
    if (m_stateStack.empty())
        return;
    if (!HasStateOnStack("Playing") && !HasStateOnStack("ReadyToStart")) {
        ClearSavedState();
        return;
    }
    if (m_world)
        m_world->RemoveAllNonSaving();

    SavedGameRecord record;
    // These twelve fields are the same ones LoadFromEngine copies back. A counter added here has
    // to be added there too, or it keeps its old value after a resume.
    record.m_difficulty = m_difficulty;
    record.m_curMission = m_curMission;
    record.m_score = m_score;
    record.m_pointsPerKill = m_pointsPerKill;
    record.m_streakBonus = m_streakBonus;
    record.m_lives = m_lives;
    record.m_damageCooldown = m_damageCooldown;
    record.m_damageCooldownLeft = m_damageCooldownLeft;
    record.m_hits = m_hits;
    record.m_misses = m_misses;
    record.m_streak = m_streak;
    record.m_longestStreak = m_longestStreak;

    std::string bytes;
    std::string reason;
    // Formatting is finished before the file is touched, so a record that cannot be formatted
    // leaves an earlier "save.dat" as it was.
    if (!FormatSavedGame(record, bytes, reason)) {
        Logging::ConsoleLog(3, "Could not save game: %s\n", reason.c_str());
        return;
    }
    const std::string path = DocFile(kSaveFile);
    int error = 0;
    // Each result returns from its own case and there is no default, so a compiler that checks
    // enum switches can point out a result added later.
    switch (AtomicFile::Replace(path, bytes, error)) {
    case AtomicFile::Result::kWritten: return;
    case AtomicFile::Result::kOpenFailed:
        Logging::ConsoleLog(3, "Could not save game: cannot create a temporary beside %s: %s\n", path.c_str(),
                            std::strerror(error));
        return;
    case AtomicFile::Result::kWriteFailed:
        Logging::ConsoleLog(3, "Could not save game: cannot write %s: %s\n", path.c_str(), std::strerror(error));
        return;
    }
}

bool CSkyfendGameEngine::LoadGameState()
{
    // Both kinds of failure share one exit: an unreadable file leaves parsed.record unset and
    // supplies only a reason, just as a failed parse does.
    std::string text;
    SavedGameParse parsed;
    if (ReadSaveFile(DocFile(kSaveFile), text))
        parsed = ParseSavedGame(text);
    else
        parsed.reason = "cannot be read";

    if (!parsed.record) {
        Logging::ConsoleLog(3, "Saved game rejected: %s\n", parsed.reason.c_str());
        ClearSavedState();
        return false;
    }
    LoadFromEngine(*parsed.record);
    if (m_world)
        m_world->m_bKeepEntities = false;
    return true;
}

void CSkyfendGameEngine::LoadFromEngine(const SavedGameRecord& source)
{
    m_difficulty = source.m_difficulty;
    m_curMission = source.m_curMission;
    m_score = source.m_score;
    m_pointsPerKill = source.m_pointsPerKill;
    m_streakBonus = source.m_streakBonus;
    m_lives = source.m_lives;
    m_damageCooldown = source.m_damageCooldown;
    m_damageCooldownLeft = source.m_damageCooldownLeft;
    m_hits = source.m_hits;
    m_misses = source.m_misses;
    m_streak = source.m_streak;
    m_longestStreak = source.m_longestStreak;

    // The counters are restored even without a world; only the entity work below needs one.
    if (!m_world)
        return;
    m_world->PreInitAllEntities();
    // The local pointer keeps the gunner alive while RemoveEntity takes it off the lists.
    if (std::shared_ptr<CEntity> gunner = m_world->FindEntity("Gunner"))
        m_world->RemoveEntity(gunner);
}
