#pragma once
#include <array>
#include <memory>
#include <string>
#include <vector>

#include "GameEngine/GameEngine.h"
#include "Game/Level.h"

class CSkyfendWorld;
class CGunnerEntity;
class SavedGameRecord;

// The playing screen answers whether a boss has begun its death dive, during
// which ground impacts cost nothing.
class IBossFinaleState
{
public:
    virtual ~IBossFinaleState() = default;
    virtual bool IsBossFinale() const = 0;
};

// The game's engine: everything that lives across a whole game, from the
// title screen to the game-over screen. Screens and entities read and write
// its fields directly.
class CSkyfendGameEngine : public CGameEngine
{
public:
    struct HighScore
    {
        int m_score = 0;  // 0 marks an empty entry
        int m_mission = 0;
        std::string m_date;  // ctime form, trailing "\n" included
    };
    using HighScoreTable = std::array<HighScore, 3>;

    CSkyfendGameEngine();
    ~CSkyfendGameEngine() override;

    bool Init() override;
    bool Update(float dt) override;
    void RegisterClasses() override;

    // Drops the gun, the world and the levels; safe to call more than once.
    void ReleaseGame();

    // Starts reading and decoding the launch's images, models and sounds on
    // worker threads (nothing that needs GL or OpenAL), so that they overlap
    // the making of the window; Init takes them, or starts them itself when
    // nobody did. Needs the resource folder, the "Texture" class and the
    // sound manager in place; a second call before Init does nothing.
    void StartWarmups();
    // Stops the warm-ups started and not yet taken; nothing gets cached.
    void DropWarmups();

    void TakeDamage();
    std::string GetRandomExplosion();
    int GetNumLevels() const;
    // The level of the current mission, or null when no level fits.
    CLevel* GetCurLevel();
    void ResetOptions();
    void SetSoundEnabled(bool on);

    // Reads "levels<set>.txt" from the resource folder into m_levels[set].
    void SetupLevels(int set);

    void LoadOptions();
    bool SaveOptions();
    bool LoadHighScores();
    bool SaveHighScores();
    bool InsertScore(int difficulty, int start, HighScore& score);
    bool SubmitScore(int difficulty, HighScore score);
    bool ClearHighScores();

    // Whether "save.dat" can be opened for reading.
    bool HasSavedState() const;
    // At termination: during a mission the counters go to "save.dat"
    // (replaced whole); outside one the file is removed; before the first
    // frame it is left alone. A failure is logged, never fatal.
    void SaveGameState();
    // Reads "save.dat" into this engine; a damaged file is logged, removed
    // and gives false with nothing changed.
    bool LoadGameState();
    // Copies the saved counters, then readies the world's entities.
    void LoadFromEngine(const SavedGameRecord& source);
    void ClearSavedState();

    std::shared_ptr<CSkyfendWorld> m_world;
    std::shared_ptr<CGunnerEntity> m_gunner;
    int m_difficulty = 0;
    int m_score = 0;
    int m_pointsPerKill = 100;
    int m_streakBonus = 10;
    int m_lives = 0;
    float m_damageCooldown = 1.0f;
    float m_damageCooldownLeft = 0.0f;
    int m_hits = 0;
    int m_misses = 0;
    int m_streak = 0;
    int m_longestStreak = 0;
    float m_tiltSensitivity = 0.5f;
    bool m_soundEnabled = true;
    bool m_vibrationEnabled = true;
    int m_difficultyUnlocked = 0;
    bool m_godMode = false;
    std::array<HighScoreTable, 2> m_highScores;
    int m_curMission = 0;
    std::array<std::vector<std::unique_ptr<CLevel>>, 2> m_levels;
    std::vector<std::string> m_explosionTextures;

private:
    struct Warmups;
    std::unique_ptr<Warmups> m_warmups;
};

extern CSkyfendGameEngine g_skyfendGameEngine;
