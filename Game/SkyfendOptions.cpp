// The player's options and the two high-score tables, kept in key-value
// files in the documents folder.
#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <vector>

#include "Game/SkyfendGameEngine.h"
#include "SoundEngine/SoundManager.h"
#include "Utility/AtomicFile.h"
#include "Utility/FlexFile.h"
#include "Utility/Logging.h"
#include "Utility/Paths.h"

namespace {
const char* const kOptionsFile = "options.flx";
const char* const kHighScoresFile = "highscores.flx";
const char* const kOptionKeys[] = {"TiltSensitivity", "SoundEnabled", "VibrationEnabled", "DifficultyUnlocked"};

std::string ScoreKey(const char* field, int difficulty, int entry)
{
    char key[64];
    std::snprintf(key, sizeof key, "Scr_%d_%d_%s", difficulty, entry, field);
    return key;
}

std::string IntText(int value)
{
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    return text;
}

bool ValidDifficulty(int difficulty) { return difficulty == 0 || difficulty == 1; }

// One of the player's files as read at launch. Whatever is wrong with a file
// that is there (it cannot be read, it is damaged, or it holds values or keys
// the game never writes) logs one line and moves the file aside to
// "<name>.damaged" when the reading is done, so the next save cannot destroy
// the player's bytes; the game then runs on what could be used.
class PlayerFile
{
public:
    explicit PlayerFile(const char* name) : m_path(DocFile(name)), m_status(m_file.LoadChecked(m_path))
    {
        using Status = CFlexFile::LoadStatus;
        // A folder, pipe or device is not the player's: refused, left alone.
        m_faulty = m_status == Status::kTooLarge || m_status == Status::kUnreadable || m_status == Status::kDamaged;
    }
    ~PlayerFile()
    {
        if (!m_faulty)
            return;
        int error = 0;
        if (AtomicFile::MoveAside(m_path, error))
            Logging::ConsoleLog(3, "Moved %s aside to %s\n", m_path.c_str(), AtomicFile::DamagedPathOf(m_path).c_str());
        else
            Logging::ConsoleLog(3, "Could not move %s aside: %s\n", m_path.c_str(), std::strerror(error));
    }
    PlayerFile(const PlayerFile&) = delete;
    PlayerFile& operator=(const PlayerFile&) = delete;

    bool Opened() const
    {
        return m_status == CFlexFile::LoadStatus::kLoaded || m_status == CFlexFile::LoadStatus::kDamaged;
    }
    const CFlexFile& File() const { return m_file; }

    // The stored text of a key the game reads, or null when it is absent.
    const std::string* Text(const std::string& key) const
    {
        auto found = m_file.Values().find(key);
        return found == m_file.Values().end() ? nullptr : &found->second;
    }

    // A value the game would never have written: one line, and the file goes.
    void Reject(const std::string& key, const std::string& text, const char* usedInstead)
    {
        Logging::ConsoleLog(3, "%s: %s \"%.40s\" is not a value the game writes; using %s\n", m_path.c_str(),
                            key.c_str(), text.c_str(), usedInstead);
        m_faulty = true;
    }

    // A whole file holds exactly the keys the game writes; one cut at a record
    // boundary lacks some, a foreign or padded one holds others.
    void ExpectKeys(const std::vector<std::string>& keys)
    {
        if (m_status != CFlexFile::LoadStatus::kLoaded)
            return;
        size_t known = 0;
        for (const std::string& key : keys)
            known += m_file.Values().count(key);
        if (known < keys.size()) {
            Logging::ConsoleLog(3, "%s lacks %zu of its %zu keys\n", m_path.c_str(), keys.size() - known, keys.size());
            m_faulty = true;
        } else if (m_file.Values().size() > known) {
            Logging::ConsoleLog(3, "%s holds %zu keys the game does not use\n", m_path.c_str(),
                                m_file.Values().size() - known);
            m_faulty = true;
        }
    }

private:
    CFlexFile m_file;
    std::string m_path;
    CFlexFile::LoadStatus m_status;
    bool m_faulty = false;
};

// Whole decimal text of an int, as the game writes it.
bool IsIntText(const std::string& text) { return text == IntText(CFlexFile::ToInt(text)); }

// Reads an int the game writes with "%d", kept within [low, high]; anything
// else is rejected with its line and replaced by the value it reads as.
int ReadInt(PlayerFile& file, const std::string& key, int fallback, int low, int high)
{
    const std::string* text = file.Text(key);
    if (!text)
        return fallback;
    int value = CFlexFile::ToInt(*text);
    int kept = std::clamp(value, low, high);
    if (!IsIntText(*text) || kept != value)
        file.Reject(key, *text, IntText(kept).c_str());
    return kept;
}

bool ReadBool(PlayerFile& file, const char* key)
{
    const std::string* text = file.Text(key);
    if (!text)
        return true;
    if (*text != "1" && *text != "0")
        file.Reject(key, *text, "off");
    return *text == "1";
}

float ReadTilt(PlayerFile& file)
{
    const char* key = kOptionKeys[0];
    const std::string* text = file.Text(key);
    if (!text)
        return 0.5f;
    float tilt = CFlexFile::ToFloat(*text);
    // A hand-edited file may hold anything: keep the gain usable.
    float kept = std::isfinite(tilt) ? std::clamp(tilt, 0.0f, 1.0f) : 0.5f;
    char* end = nullptr;
    std::strtod(text->c_str(), &end);
    if (text->empty() || *end != '\0' || kept != tilt) {
        char used[32];
        std::snprintf(used, sizeof used, "%g", static_cast<double>(kept));
        file.Reject(key, *text, used);
    }
    return kept;
}
}  // namespace

void CSkyfendGameEngine::LoadOptions()
{
    PlayerFile file(kOptionsFile);
    file.ExpectKeys(std::vector<std::string>(std::begin(kOptionKeys), std::end(kOptionKeys)));
    m_tiltSensitivity = ReadTilt(file);
    m_soundEnabled = ReadBool(file, "SoundEnabled");
    m_vibrationEnabled = ReadBool(file, "VibrationEnabled");
    m_difficultyUnlocked = ReadInt(file, "DifficultyUnlocked", 0, 0, 2);

    if (g_soundManager)
        g_soundManager->m_enabled = m_soundEnabled;
}

bool CSkyfendGameEngine::SaveOptions()
{
    char tilt[64];
    std::snprintf(tilt, sizeof tilt, "%.9f", static_cast<double>(m_tiltSensitivity));
    CFlexFile file;
    file.SetValue("TiltSensitivity", std::string(tilt));
    file.SetValue("SoundEnabled", m_soundEnabled);
    file.SetValue("VibrationEnabled", m_vibrationEnabled);
    file.SetValue("DifficultyUnlocked", IntText(m_difficultyUnlocked));
    return file.Save(DocFile(kOptionsFile));
}

bool CSkyfendGameEngine::LoadHighScores()
{
    PlayerFile file(kHighScoresFile);
    if (!file.Opened())
        return false;
    std::vector<std::string> keys;
    for (int d = 0; d < 2; ++d) {
        for (int e = 0; e < 3; ++e) {
            for (const char* field : {"Score", "Date", "Mission"})
                keys.push_back(ScoreKey(field, d, e));
        }
    }
    file.ExpectKeys(keys);
    for (int d = 0; d < 2; ++d) {
        for (int e = 0; e < 3; ++e) {
            HighScore& entry = m_highScores[d][e];
            entry.m_score = ReadInt(file, ScoreKey("Score", d, e), entry.m_score, 0, INT_MAX);
            entry.m_mission = ReadInt(file, ScoreKey("Mission", d, e), entry.m_mission, 0, INT_MAX);
            file.File().GetValue(ScoreKey("Date", d, e), entry.m_date);
            if (entry.m_score <= 0)
                entry = HighScore();  // an empty slot carries nothing
        }
    }
    return true;
}

bool CSkyfendGameEngine::SaveHighScores()
{
    CFlexFile file;
    for (int d = 0; d < 2; ++d) {
        for (int e = 0; e < 3; ++e) {
            const HighScore& entry = m_highScores[d][e];
            file.SetValue(ScoreKey("Score", d, e), IntText(entry.m_score));
            file.SetValue(ScoreKey("Date", d, e), entry.m_date);
            file.SetValue(ScoreKey("Mission", d, e), IntText(entry.m_mission));
        }
    }
    return file.Save(DocFile(kHighScoresFile));
}

bool CSkyfendGameEngine::InsertScore(int difficulty, int start, HighScore& score)
{
    if (!ValidDifficulty(difficulty) || start < 0)
        return false;
    HighScoreTable& table = m_highScores[difficulty];
    for (int i = start; i < 3; ++i) {
        if (table[i].m_score < score.m_score) {
            HighScore pushedDown = table[i];
            table[i] = score;
            InsertScore(difficulty, i + 1, pushedDown);
            return true;
        }
    }
    return false;
}

bool CSkyfendGameEngine::SubmitScore(int difficulty, HighScore score)
{
    if (!InsertScore(difficulty, 0, score))
        return false;
    SaveHighScores();
    return true;
}

bool CSkyfendGameEngine::ClearHighScores()
{
    for (HighScoreTable& table : m_highScores)
        table.fill(HighScore());
    return SaveHighScores();
}
