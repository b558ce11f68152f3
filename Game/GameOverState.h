#pragma once
#include <memory>
#include <string>

#include "GameEngine/GameState.h"

class CButton;
class CSprite;
class CTextWindow;

// After a lost mission past training: the final score and the date on a dog
// tag, the score filed into the current difficulty's table, and the way back
// to the title screen.
class CGameOverState : public CGameState
{
public:
    CGameOverState();
    ~CGameOverState() override;

    bool OnEnter(bool uncovered) override;
    bool OnLeave(bool covered) override;
    bool OnUpdate(float dt) override;

    void OnFadeInComplete(const std::string& text, int a, int b, void* data);
    void OnFadeOutComplete(const std::string& text, int a, int b, void* data);
    void OnBackPressed(const std::string& text, int a, int b, void* data);

    std::shared_ptr<CSprite> m_background;
    std::shared_ptr<CTextWindow> m_titleText;
    std::shared_ptr<CSprite> m_dogTag;
    std::shared_ptr<CTextWindow> m_dateText;
    std::shared_ptr<CTextWindow> m_scoreText;
    // Only when this visit's score was placed.
    std::shared_ptr<CTextWindow> m_newHighScoreText;
    std::shared_ptr<CButton> m_mainMenuButton;
};
