#pragma once
#include <array>
#include <memory>
#include <string>

#include "GameEngine/GameState.h"

class CButton;
class CSprite;
class CTextWindow;
class CToggleButton;

// One of the two high-score tables as up to three dog tags with score and
// date; a Normal/Hard switch picks the table. Always opens on Normal.
class CHighScoreState : public CGameState
{
public:
    CHighScoreState();
    ~CHighScoreState() override;

    bool OnEnter(bool uncovered) override;
    bool OnLeave(bool covered) override;
    bool OnUpdate(float dt) override;

    void OnFadeInComplete(const std::string& text, int a, int b, void* data);
    void OnBackPressed(const std::string& text, int a, int b, void* data);
    void OnFadeOutComplete(const std::string& text, int a, int b, void* data);
    void OnDifficultyToggled(const std::string& text, int a, int b, void* data);

    // Takes row i's windows off the screen; the members keep them.
    void DestroyScoreWindow(int i);
    // Row i at height y from the shown table; nothing for an empty entry.
    void CreateScoreWindow(int i, int y);

    int m_shownDifficulty = 0;
    std::shared_ptr<CSprite> m_background;
    std::array<std::shared_ptr<CSprite>, 3> m_dogTags;
    std::array<std::shared_ptr<CTextWindow>, 3> m_dateTexts;
    std::array<std::shared_ptr<CTextWindow>, 3> m_scoreTexts;
    std::shared_ptr<CButton> m_backButton;
    std::shared_ptr<CToggleButton> m_difficultyToggle;
};
