#pragma once
#include <memory>
#include <string>

#include "GameEngine/GameState.h"

class CButton;
class CSprite;

// Where a game begins: training, or a difficulty once it is unlocked. A
// choice sets the difficulty and the first mission at the press; after the
// fade-out the menu changes to the briefing (back: to the title).
class CPlayMenuState : public CGameState
{
public:
    CPlayMenuState();
    ~CPlayMenuState() override;

    bool OnEnter(bool uncovered) override;
    bool OnLeave(bool covered) override;
    bool OnUpdate(float dt) override;

    void OnFadeInComplete(const std::string& text, int a, int b, void* data);
    void OnFadeOutComplete(const std::string& text, int a, int b, void* data);
    void OnTrainingPressed(const std::string& text, int a, int b, void* data);
    void OnMissionPressed(const std::string& text, int a, int b, void* data);
    void OnKestrovaPressed(const std::string& text, int a, int b, void* data);
    void OnBackPressed(const std::string& text, int a, int b, void* data);

    std::shared_ptr<CSprite> m_background;
    std::shared_ptr<CButton> m_trainingButton;
    std::shared_ptr<CButton> m_normalButton;
    std::shared_ptr<CButton> m_kestrovaButton;
    std::shared_ptr<CButton> m_backButton;
    std::string m_nextState;

private:
    void Start(int difficulty, int mission);
};
