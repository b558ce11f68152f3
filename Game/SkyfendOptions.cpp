// The player's options and the two high-score tables, kept in key-value
// files in the documents folder.
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "Game/SkyfendGameEngine.h"
#include "SoundEngine/SoundManager.h"
#include "Utility/FlexFile.h"
#include "Utility/Paths.h"

namespace {
const char* const kOptionsFile = "options.flx";
const char* const kHighScoresFile = "highscores.flx";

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
}  // namespace

void CSkyfendGameEngine::LoadOptions()
{
    CFlexFile file;
    file.Load(DocFile(kOptionsFile));

    float tilt = 0.5f;
    file.GetValue("TiltSensitivity", tilt);
    // A hand-edited file may hold anything: keep the gain usable.
    m_tiltSensitivity = std::isfinite(tilt) ? std::clamp(tilt, 0.0f, 1.0f) : 0.5f;

    m_soundEnabled = true;
    file.GetValue("SoundEnabled", m_soundEnabled);
    m_vibrationEnabled = true;
    file.GetValue("VibrationEnabled", m_vibrationEnabled);

    int unlocked = 0;
    file.GetValue("DifficultyUnlocked", unlocked);
    m_difficultyUnlocked = std::clamp(unlocked, 0, 2);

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
    CFlexFile file;
    if (!file.Load(DocFile(kHighScoresFile)))
        return false;
    for (int d = 0; d < 2; ++d) {
        for (int e = 0; e < 3; ++e) {
            HighScore& entry = m_highScores[d][e];
            file.GetValue(ScoreKey("Score", d, e), entry.m_score);
            file.GetValue(ScoreKey("Mission", d, e), entry.m_mission);
            file.GetValue(ScoreKey("Date", d, e), entry.m_date);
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
