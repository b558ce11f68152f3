#pragma once
#include <memory>
#include <string>

#include "GameEngine/GameState.h"

class CButton;
class CSprite;
class CTextWindow;

// The main menu. Every entry ends the game in progress (world, counters,
// saved game); each button fades out and then pushes its menu over it.
class CTitleScreenState : public CGameState
{
public:
    CTitleScreenState();
    ~CTitleScreenState() override;

    bool OnEnter(bool uncovered) override;
    bool OnLeave(bool covered) override;
    bool OnUpdate(float dt) override;

    void OnFadeInComplete(const std::string& text, int a, int b, void* data);
    void OnFadeOutComplete(const std::string& text, int a, int b, void* data);
    void OnPlayPressed(const std::string& text, int a, int b, void* data);
    void OnInstructionsPressed(const std::string& text, int a, int b, void* data);
    void OnOptionsPressed(const std::string& text, int a, int b, void* data);
    void OnHighScoresPressed(const std::string& text, int a, int b, void* data);

    std::shared_ptr<CSprite> m_background;
    std::shared_ptr<CTextWindow> m_titleText;
    std::shared_ptr<CButton> m_playButton;
    std::shared_ptr<CButton> m_instructionsButton;
    std::shared_ptr<CButton> m_optionsButton;
    std::shared_ptr<CButton> m_highScoresButton;
    std::string m_nextState;

private:
    void FadeOutTo(const char* state);
};
