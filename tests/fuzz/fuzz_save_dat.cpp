// Feeds arbitrary bytes to the saved game's reader. A record it accepts must
// hold values the game can use, and must write and read back unchanged.
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "Game/SavedGame.h"

namespace {
// The message goes out first because abort does not return; the abort is what makes the run count
// as a crash.
void Fail(const char* what)
{
    std::fprintf(stderr, "%s\n", what);
    std::abort();
}

// Lives, hits, misses and streaks are left unchecked here. The cooldown left may equal the whole
// cooldown but not exceed it: 2.0 of 2.0 passes, 2.5 of 2.0 does not.
bool Usable(const SavedGameRecord& r)
{
    return (r.m_difficulty == 0 || r.m_difficulty == 1) && r.m_curMission >= 1 && r.m_score >= 0 &&
           r.m_pointsPerKill >= 0 && r.m_streakBonus >= 0 && std::isfinite(r.m_damageCooldown) &&
           r.m_damageCooldown > 0.0f && std::isfinite(r.m_damageCooldownLeft) && r.m_damageCooldownLeft >= 0.0f &&
           r.m_damageCooldownLeft <= r.m_damageCooldown;
}

// Floats are compared exactly, with no tolerance, because a save must not drift. A NaN would never
// equal itself, but Usable has already ruled it out for the first record by the time this runs.
bool Same(const SavedGameRecord& a, const SavedGameRecord& b)
{
    return a.m_difficulty == b.m_difficulty && a.m_curMission == b.m_curMission && a.m_score == b.m_score &&
           a.m_pointsPerKill == b.m_pointsPerKill && a.m_streakBonus == b.m_streakBonus && a.m_lives == b.m_lives &&
           a.m_damageCooldown == b.m_damageCooldown && a.m_damageCooldownLeft == b.m_damageCooldownLeft &&
           a.m_hits == b.m_hits && a.m_misses == b.m_misses && a.m_streak == b.m_streak &&
           a.m_longestStreak == b.m_longestStreak;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const SavedGameParse parsed = ParseSavedGame(std::string_view(reinterpret_cast<const char*>(data), size));
    if (!parsed.record) {
        // A refusal is a normal outcome for fuzzed bytes, but it must come with a reason.
        if (parsed.reason.empty())
            Fail("a rejected file gives no reason");
        return 0;
    }
    if (size > kSavedGameMaxBytes)
        Fail("an oversized file was accepted");
    if (!Usable(*parsed.record))
        Fail("an accepted record holds a value out of range");

    std::string bytes;
    std::string reason;
    if (!FormatSavedGame(*parsed.record, bytes, reason))
        Fail("an accepted record cannot be written");
    const SavedGameParse again = ParseSavedGame(bytes);
    if (!again.record || !Same(*again.record, *parsed.record))
        Fail("the written record does not read back the same");
    std::string second;
    // Comparing bytes is stricter than Same: -0.0 and 0.0 are equal as floats, yet could be
    // written differently.
    if (!FormatSavedGame(*again.record, second, reason) || second != bytes)
        Fail("the second write differs from the first");
    return 0;
}
