// The saved game's archive: the one place that speaks Boost.Serialization.
// Boost throws; nothing leaves this file but a record or a reason.
#include "Game/SavedGame.h"

#include <boost/archive/text_iarchive.hpp>
#include <boost/archive/text_oarchive.hpp>
#include <boost/serialization/string.hpp>

#include <cctype>
#include <cmath>
#include <locale>
#include <new>
#include <sstream>

#include "Game/BonusEntity.h"
#include "Game/BossEntity.h"
#include "Game/GunnerEntity.h"
#include "Game/JetBossEntity.h"
#include "Game/MissileEntity.h"
#include "Game/PlayingState.h"
#include "Game/TracerEntity.h"
#include "Game/TrailEntity.h"
#include "GameEngine/GameState.h"

namespace {
// Writer and reader register the same classes in the same order, so the
// record is class number 9 in both.
template <class Archive>
void RegisterSavedClasses(Archive& archive)
{
    archive.template register_type<CMissileEntity>();
    archive.template register_type<CGunnerEntity>();
    archive.template register_type<CBonusEntity>();
    archive.template register_type<CTrailEntity>();
    archive.template register_type<CTracerEntity>();
    archive.template register_type<CBossEntity>();
    archive.template register_type<CJetBossEntity>();
    archive.template register_type<CGameState>();
    archive.template register_type<CPlayingState>();
}

alignas(SavedGameRecord) unsigned char g_recordSlot[sizeof(SavedGameRecord)];

bool IsSpace(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

// The next whitespace-separated token at `at`, which moves past it.
std::string_view NextToken(std::string_view text, size_t& at)
{
    while (at < text.size() && IsSpace(text[at]))
        ++at;
    const size_t start = at;
    while (at < text.size() && !IsSpace(text[at]))
        ++at;
    return text.substr(start, at - start);
}

// The header and the record's class line, checked before Boost reads a
// byte: its first number is a length it allocates, and a class number
// other than the record's makes it build (and leak) some other object.
bool HasRecordPreamble(std::string_view text)
{
    constexpr std::string_view kSignature = "22 serialization::archive ";
    if (text.substr(0, kSignature.size()) != kSignature)
        return false;
    size_t at = kSignature.size();
    const std::string_view version = NextToken(text, at);
    if (version.empty() || version.size() > 3)
        return false;
    for (char c : version)
        if (!std::isdigit(static_cast<unsigned char>(c)))
            return false;
    // Class 9, tracked, class version 0, object 0.
    for (std::string_view expected : {"9", "1", "0", "0"})
        if (NextToken(text, at) != expected)
            return false;
    return true;
}

template <typename T>
std::string OutOfRange(const char* field, T value)
{
    std::ostringstream text;
    text.imbue(std::locale::classic());
    text << field << " " << value << " out of range";
    return text.str();
}

// Empty when every value can be used as it is.
std::string CheckRanges(const SavedGameRecord& r)
{
    if (r.m_difficulty != 0 && r.m_difficulty != 1)
        return OutOfRange("difficulty", r.m_difficulty);
    if (r.m_curMission < 1 || r.m_curMission > 1000000)
        return OutOfRange("mission", r.m_curMission);
    if (r.m_score < 0 || r.m_score > 1000000000)
        return OutOfRange("score", r.m_score);
    if (r.m_pointsPerKill < 0 || r.m_pointsPerKill > 10000)
        return OutOfRange("points per kill", r.m_pointsPerKill);
    if (r.m_streakBonus < 0 || r.m_streakBonus > 10000)
        return OutOfRange("streak bonus", r.m_streakBonus);
    if (!std::isfinite(r.m_damageCooldown) || !(r.m_damageCooldown > 0.0f) || r.m_damageCooldown > 10.0f)
        return OutOfRange("damage cool-down", r.m_damageCooldown);
    if (!std::isfinite(r.m_damageCooldownLeft) || r.m_damageCooldownLeft < 0.0f ||
        r.m_damageCooldownLeft > r.m_damageCooldown)
        return OutOfRange("damage cool-down left", r.m_damageCooldownLeft);
    return {};
}
}  // namespace

void* SavedGameRecord::operator new(std::size_t size)
{
    if (size > sizeof g_recordSlot)
        throw std::bad_alloc();
    return g_recordSlot;
}

SavedGameParse ParseSavedGame(std::string_view text)
{
    SavedGameParse result;
    if (text.size() > kSavedGameMaxBytes) {
        result.reason = "larger than 4096 bytes";
        return result;
    }
    if (!HasRecordPreamble(text)) {
        result.reason = "not a saved game";
        return result;
    }

    SavedGameRecord* read = nullptr;
    try {
        std::istringstream in{std::string(text)};
        in.imbue(std::locale::classic());
        boost::archive::text_iarchive archive(in);
        RegisterSavedClasses(archive);
        archive >> read;
    } catch (const std::exception& error) {
        result.reason = error.what();
        return result;
    } catch (...) {
        result.reason = "unreadable";
        return result;
    }
    if (!read) {
        result.reason = "no saved record";
        return result;
    }
    SavedGameRecord record = *read;
    delete read;

    result.reason = CheckRanges(record);
    if (result.reason.empty())
        result.record = record;
    return result;
}

bool FormatSavedGame(const SavedGameRecord& record, std::string& bytes, std::string& reason)
{
    try {
        std::ostringstream out;
        out.imbue(std::locale::classic());
        {
            // The archive writes its last line break when it goes.
            boost::archive::text_oarchive archive(out);
            RegisterSavedClasses(archive);
            const SavedGameRecord* const pointer = &record;
            archive << pointer;
        }
        if (!out) {
            reason = "the archive could not be written";
            return false;
        }
        bytes = out.str();
        return true;
    } catch (const std::exception& error) {
        reason = error.what();
    } catch (...) {
        reason = "the archive could not be written";
    }
    return false;
}
