#pragma once
#include <memory>
#include <string>

#include "GameEngine/GameState.h"

class CButton;
class CSprite;

// The menu over a paused mission: Resume pops back to it, Options opens the
// options over this screen, Quit abandons the mission for the title screen.
// Its buttons act at once, without a fade.
class CPauseState : public CGameState
{
public:
    CPauseState();
    ~CPauseState() override;

    bool OnEnter(bool uncovered) override;
    bool OnLeave(bool covered) override;
    bool OnUpdate(float dt) override;

    void OnResumePressed(const std::string& text, int a, int b, void* data);
    void OnOptionsPressed(const std::string& text, int a, int b, void* data);
    void OnQuitPressed(const std::string& text, int a, int b, void* data);

    std::shared_ptr<CSprite> m_background;
    std::shared_ptr<CButton> m_resumeButton;
    std::shared_ptr<CButton> m_optionsButton;
    std::shared_ptr<CButton> m_quitButton;
    // Set by the first accepted request of a visit: two presses delivered
    // before it applies would stack a second pop, push or change.
    bool m_leaving = false;
};
