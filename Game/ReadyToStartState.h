#pragma once
#include <memory>
#include <string>

#include "EventSystem/FastDelegate.h"
#include "GameEngine/GameState.h"

class CButton;
class CTextWindow;

// Skies of the missions numbered past the end of the level script, by
// (mission - 1) mod 4.
extern const char* const g_skyTextures[4];

// The briefing before every mission: resets the world, shows the mission's
// title and text over its sky, places the gun and the camera, and offers
// START and, while the device is held roughly level, CALIBRATE.
class CReadyToStartState : public CGameState
{
public:
    CReadyToStartState();
    ~CReadyToStartState() override;

    bool OnEnter(bool uncovered) override;
    bool OnLeave(bool covered) override;
    bool OnUpdate(float dt) override;

    void OnStartPressed(const std::string& text, int a, int b, void* data);
    void OnCalibratePressed(const std::string& text, int a, int b, void* data);
    void OnTouchMove(const std::string& text, int a, int b, void* data);
    void OnFadeInComplete(const std::string& text, int a, int b, void* data);
    void OnFadeOutComplete(const std::string& text, int a, int b, void* data);

    std::string m_titleString;
    std::string m_subtitleString;
    std::shared_ptr<CTextWindow> m_titleText;
    std::shared_ptr<CTextWindow> m_subtitleText;
    std::shared_ptr<CButton> m_startButton;
    bool m_calibrateAllowed = false;
    std::shared_ptr<CButton> m_calibrateButton;
    // Set by START's request; two presses delivered before the change applies
    // would otherwise queue a second change that tears the new mission down.
    bool m_leaving = false;

private:
    // The mission's title and text into the members; returns its sky image.
    std::string ChooseTextsAndSky();
};
