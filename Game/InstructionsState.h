#pragma once
#include <memory>
#include <string>

#include "GameEngine/GameState.h"

class CButton;
class CSprite;
class CTextWindow;

// One page of play instructions; back fades out and changes to the title.
class CInstructionsState : public CGameState
{
public:
    CInstructionsState();
    ~CInstructionsState() override;

    bool OnEnter(bool uncovered) override;
    bool OnLeave(bool covered) override;
    bool OnUpdate(float dt) override;

    void OnFadeInComplete(const std::string& text, int a, int b, void* data);
    void OnFadeOutComplete(const std::string& text, int a, int b, void* data);
    void OnBackPressed(const std::string& text, int a, int b, void* data);

    std::shared_ptr<CSprite> m_background;
    std::shared_ptr<CTextWindow> m_instructions;
    std::shared_ptr<CButton> m_backButton;
};

// The page, word-wrapped by the text window.
extern const char* const kInstructionsText;
