#pragma once
#include <list>
#include <memory>
#include <string>

#include "GameEngine/GameState.h"

class CButton;
class CSprite;
class CTextWindow;
class CToggleButton;

// Developer screen: god mode and a button per scripted mission that opens
// its briefing at once. Registered, but no screen leads here.
class CCheatMenuState : public CGameState
{
public:
    CCheatMenuState();
    ~CCheatMenuState() override;

    bool OnEnter(bool uncovered) override;
    bool OnLeave(bool covered) override;
    bool OnUpdate(float dt) override;

    void OnFadeInComplete(const std::string& text, int a, int b, void* data);
    void OnFadeOutComplete(const std::string& text, int a, int b, void* data);
    void OnGodModeToggled(const std::string& text, int a, int b, void* data);
    // text is the button's name: the mission's index.
    void OnLevelPressed(const std::string& text, int a, int b, void* data);
    void OnBackPressed(const std::string& text, int a, int b, void* data);

    std::shared_ptr<CSprite> m_background;
    std::shared_ptr<CButton> m_backButton;
    std::shared_ptr<CToggleButton> m_godModeToggle;
    std::shared_ptr<CTextWindow> m_godModeText;
    std::list<std::shared_ptr<CButton>> m_levelButtons;

private:
    void MakeLevelButtons();
};
