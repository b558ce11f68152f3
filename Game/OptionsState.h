#pragma once
#include <memory>
#include <string>

#include "GameEngine/GameState.h"

class CButton;
class CMessageBox;
class CSlider;
class CSprite;
class CTextWindow;
class CToggleButton;

// The player's options: tilt sensitivity, sound and vibration, defaults and
// clearing the high scores after a confirmation. Pushed over the title or
// the pause screen; leaves by popping itself and saves the options then.
class COptionsState : public CGameState
{
public:
    COptionsState();
    ~COptionsState() override;

    bool OnEnter(bool uncovered) override;
    bool OnLeave(bool covered) override;
    bool OnUpdate(float dt) override;

    void OnFadeInComplete(const std::string& text, int a, int b, void* data);
    void OnFadeOutComplete(const std::string& text, int a, int b, void* data);
    void OnSensitivityMoved(const std::string& text, int a, int b, void* data);
    void OnSoundToggled(const std::string& text, int a, int b, void* data);
    void OnVibrationToggled(const std::string& text, int a, int b, void* data);
    void OnDefaultsPressed(const std::string& text, int a, int b, void* data);
    void OnClearScoresPressed(const std::string& text, int a, int b, void* data);
    void OnMessageBoxResponse(const std::string& text, int a, int b, void* data);
    void OnBackPressed(const std::string& text, int a, int b, void* data);

    // Shows the engine's options on the slider and the toggles; the toggles
    // are written directly, so they post nothing.
    void Refresh();

    std::shared_ptr<CSprite> m_background;
    std::shared_ptr<CSlider> m_sensitivitySlider;
    std::shared_ptr<CTextWindow> m_sensitivityText;
    std::shared_ptr<CToggleButton> m_soundToggle;
    std::shared_ptr<CTextWindow> m_soundText;
    std::shared_ptr<CToggleButton> m_vibrationToggle;
    std::shared_ptr<CTextWindow> m_vibrationText;
    std::shared_ptr<CButton> m_defaultsButton;
    std::shared_ptr<CButton> m_clearScoresButton;
    std::shared_ptr<CButton> m_backButton;
    std::shared_ptr<CMessageBox> m_pMessageBox;
};
