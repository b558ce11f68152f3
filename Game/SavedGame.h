#pragma once
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

// The counters a saved game carries, in the file's order. The archive reads
// it through a pointer, which is what gives the file its class record.
class SavedGameRecord final
{
public:
    SavedGameRecord() = default;
    SavedGameRecord(const SavedGameRecord&) = default;
    SavedGameRecord& operator=(const SavedGameRecord&) = default;
    virtual ~SavedGameRecord() = default;

    // The archive leaks the record it built when a later value fails to
    // read; every such record lives in one static slot, so nothing is lost.
    static void* operator new(std::size_t size);
    static void operator delete(void*) noexcept {}

    template <class Archive>
    void serialize(Archive& archive, const unsigned int /*version*/)
    {
        archive & m_difficulty;
        archive & m_curMission;
        archive & m_score;
        archive & m_pointsPerKill;
        archive & m_streakBonus;
        archive & m_lives;
        archive & m_damageCooldown;
        archive & m_damageCooldownLeft;
        archive & m_hits;
        archive & m_misses;
        archive & m_streak;
        archive & m_longestStreak;
    }

    int m_difficulty = 0;
    int m_curMission = 0;
    int m_score = 0;
    int m_pointsPerKill = 0;
    int m_streakBonus = 0;
    int m_lives = 0;
    float m_damageCooldown = 0.0f;
    float m_damageCooldownLeft = 0.0f;
    int m_hits = 0;
    int m_misses = 0;
    int m_streak = 0;
    int m_longestStreak = 0;
};

// A saved game's file holds no more than this.
constexpr std::size_t kSavedGameMaxBytes = 4096;

struct SavedGameParse
{
    std::optional<SavedGameRecord> record;  // empty when the text was rejected
    std::string reason;                     // why it was rejected
};

// The file's text to a checked record; never throws.
SavedGameParse ParseSavedGame(std::string_view text);

// The record as the file's bytes; false with a reason when the archive fails.
bool FormatSavedGame(const SavedGameRecord& record, std::string& bytes, std::string& reason);
