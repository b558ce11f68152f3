/*
 * Entering this state rebuilds everything the briefing shows and uses, whether it is a first entry
 * or a return, and leaving it takes the widgets and subscriptions down again. The mission number
 * picks the texts and the sky, and a new camera is installed before the gun is placed through it.
 * Each touch move is turned into a tilt reading on the engine; OnUpdate judges that reading and
 * decides whether the rest position may be taken from it. START asks the owning engine for the
 * playing screen and then ignores further presses once the request is accepted.
 */
#include "Game/ReadyToStartState.h"

#include <cmath>
#include <cstdio>

#include "Game/GunnerEntity.h"
#include "Game/Level.h"
#include "Game/MenuWidgets.h"
#include "Game/RunningGame.h"
#include "Game/SkyfendGameEngine.h"
#include "Game/SkyfendWorld.h"
#include "Game/Tuning.h"
#include "GameEngine/GameEngine.h"
#include "GraphicsEngine/BitmappedFont.h"
#include "GraphicsEngine/Button.h"
#include "GraphicsEngine/Camera.h"
#include "GraphicsEngine/SkydomeNode.h"
#include "GraphicsEngine/TextWindow.h"
#include "GraphicsEngine/Viewport.h"
#include "Utility/Factory.h"

const char* const g_skyTextures[4] = {"sky_day.png", "sky_dusk.png", "sky_night.png", "sky_dawn.png"};

namespace {
constexpr unsigned kGreen = 0xC400C420;
constexpr unsigned kDim = 0x40FFFFFF;
constexpr unsigned kShadow = 0x60000000;
// Beyond this much tilt on either axis the device is not level enough to
// take as the rest position.
constexpr float kLevelLimit = 0.6f;

void BuildText(std::shared_ptr<CTextWindow>& member, const CRectangle& bounds, const std::string& text, int size)
{
    // The widget is stored in the caller's member, which OnLeave later passes to the teardown.
    CTextWindow& window = NewMenuWidget(member);
    window.SetBounds(bounds);
    window.m_textColor = kGreen;
    window.m_topLeftColor = 0;
    window.m_bottomRightColor = kShadow;
    window.m_alignment = CBitmappedFont::kAlignCenter;
    window.m_text = text;
    window.m_fontName = "HUD";
    window.m_fontSize = size;
    // Cleared so that no font object is left beside the name and size chosen above.
    window.m_pBitmappedFont = nullptr;
    window.Init();
}

void BuildButton(std::shared_ptr<CButton>& member, float y, const char* label, FastDelegate4 onPressed)
{
    // The button is 240 wide and starts at x = 40, which centres it on the 320-point width that
    // OnTouchMove also assumes. The label's rectangle is relative to the button, so only y differs
    // between the two callers.
    CButton& button = NewMenuWidget(member);
    button.SetBounds(40, y, 240, 74);
    button.SetSprites("HudButtonNormal.png", "HudButtonPressed.png", "HudButtonDisabled.png",
                      CRectangle(0, 0, 240, 74), 1.0f);
    button.SetPressedSound("buttonpress.wav");
    button.SetReleasedSound("buttonrelease.wav");
    button.Subscribe("Pressed", onPressed);
    button.SetText(label, "HUD", 40, CRectangle(0, 22, 240, 74));
    button.SetTextColor(kGreen);
    button.SetBottomRightTextColor(kShadow);
    button.Init();
}

}  // namespace

CReadyToStartState::CReadyToStartState() : CGameState("ReadyToStart") {}
CReadyToStartState::~CReadyToStartState() = default;

// A mission within the script takes all three values from its level. The range test matters
// because GetCurLevel also answers for later missions by cycling through old levels, whose titles
// must not reappear here.
std::string CReadyToStartState::ChooseTextsAndSky()
{
    CSkyfendGameEngine& game = RunningEngine();
    const int index = game.m_curMission - 1;
    if (index >= 0 && index <= game.GetNumLevels() - 1) {
        if (CLevel* level = game.GetCurLevel()) {
            m_titleString = level->m_title;
            m_subtitleString = level->m_subtitle;
            return level->m_skyTexture;
        }
    }
    char title[32];
    // Numbering restarts after the training levels: with 3 of them, mission 12 would be titled
    // "Mission 9".
    std::snprintf(title, sizeof title, "Mission %d", game.m_curMission - NUM_SKYFEND_TRAINING_LEVELS);
    m_titleString = title;
    m_subtitleString = "";
    // Mission 10 gives 9 % 4 = 1, the dusk sky. The remainder of a negative number is negative or
    // zero in C++, so mission 0 gives -1 and is raised to 0 to keep the index inside the array.
    int sky = (game.m_curMission - 1) % 4;
    if (sky < 0)
        sky = 0;
    return g_skyTextures[sky];
}

bool CReadyToStartState::OnEnter(bool)
{
    CSkyfendGameEngine& game = RunningEngine();
    CSkyfendWorld& world = RunningWorld();
    CGunnerEntity& gunner = RunningGunner();
    m_leaving = false;

    game.m_timeScale = 1.0f;
    // The gun is added to the world again further down; the engine's own pointer keeps it alive in
    // between.
    world.ClearEntities();
    game.Subscribe("TouchMove", MakeDelegate<&CReadyToStartState::OnTouchMove>(this));

    const std::string sky = ChooseTextsAndSky();
    world.Init();

    std::shared_ptr<CSkydomeNode> dome = g_factory.MustCreate<CSkydomeNode>("SkydomeNode");
    dome->m_position = CVector(0, -1.25f, 0);
    dome->Init();
    dome->Setup("Skydome.dae", sky.c_str());
    RunningViewport().m_skyNode = dome;

    BuildText(m_titleText, CRectangle(40, 30, 240, 40), m_titleString, 36);
    BuildText(m_subtitleText, CRectangle(40, 90, 240, 128), m_subtitleString, 24);
    BuildButton(m_startButton, 210, "START", MakeDelegate<&CReadyToStartState::OnStartPressed>(this));
    // Presses of CALIBRATE are ignored until the first OnUpdate has judged the tilt.
    m_calibrateAllowed = false;
    BuildButton(m_calibrateButton, 350, "CALIBRATE", MakeDelegate<&CReadyToStartState::OnCalibratePressed>(this));

    game.Subscribe("FadeInComplete", MakeDelegate<&CReadyToStartState::OnFadeInComplete>(this));
    game.Subscribe("FadeOutComplete", MakeDelegate<&CReadyToStartState::OnFadeOutComplete>(this));

    std::shared_ptr<CCamera> camera = g_factory.MustCreate<CCamera>("Camera");
    camera->m_position = CVector(0, 0, 0);
    camera->m_eye = camera->m_position;
    camera->m_target = CVector(0, 100, 0);
    // This must come before the gun is updated and initialised below, since the gun looks up the
    // camera through the engine. The target lies away from the eye, so the view has a direction:
    // along +y.
    game.m_camera = camera;

    // Updated before its Init so the new camera takes the tilt aim at once.
    world.AddEntity(game.m_gunner);
    gunner.Update(0);
    gunner.Init(CVector(0, 0, 0), CVector(0, 0, 0));

    // Shooting statistics start from zero at each briefing; score and lives are not assigned here.
    game.m_hits = 0;
    game.m_misses = 0;
    game.m_streak = 0;
    game.m_longestStreak = 0;

    RunningViewport().FadeIn(0.25f);
    return true;
}

// The argument is ignored because OnEnter builds everything anew either way. Each delegate has to
// match the one given to Subscribe, or the engine would keep calling this state after it has left.
bool CReadyToStartState::OnLeave(bool)
{
    CSkyfendGameEngine& game = RunningEngine();
    game.Unsubscribe("TouchMove", MakeDelegate<&CReadyToStartState::OnTouchMove>(this));
    game.Unsubscribe("FadeInComplete", MakeDelegate<&CReadyToStartState::OnFadeInComplete>(this));
    game.Unsubscribe("FadeOutComplete", MakeDelegate<&CReadyToStartState::OnFadeOutComplete>(this));
    TearDownMenu({m_titleText, m_subtitleText});
    TearDownButton(m_startButton, MakeDelegate<&CReadyToStartState::OnStartPressed>(this));
    TearDownButton(m_calibrateButton, MakeDelegate<&CReadyToStartState::OnCalibratePressed>(this));
    return true;
}

bool CReadyToStartState::OnUpdate(float dt)
{
    RunningWorld().Update(dt);

    const CVector& raw = RunningEngine().m_rawAccel;
    // Both comparisons are strict, so a reading of exactly 0.6 on either axis already disables the
    // button.
    m_calibrateAllowed = std::fabs(raw.m_x) < kLevelLimit && std::fabs(raw.m_y) < kLevelLimit;
    if (m_calibrateButton) {
        m_calibrateButton->Enable(m_calibrateAllowed);
        m_calibrateButton->SetText("CALIBRATE", "HUD", 36, CRectangle(0, 22, 240, 50));
        m_calibrateButton->SetTextColor(m_calibrateAllowed ? kGreen : kDim);
        m_calibrateButton->SetBottomRightTextColor(kShadow);
    }
    return true;
}

void CReadyToStartState::OnStartPressed(const std::string&, int, int, void*)
{
    if (m_leaving || !m_owner)
        return;
    // Keeps the engine's answer: if the request is refused the flag stays false and START can be
    // pressed again.
    m_leaving = m_owner->ChangeGameState("Playing");
}

void CReadyToStartState::OnCalibratePressed(const std::string&, int, int, void*)
{
    if (m_calibrateAllowed) {
        CSkyfendGameEngine& game = RunningEngine();
        game.m_accelCenter = game.m_rawAccel;
    }
}

void CReadyToStartState::OnTouchMove(const std::string&, int, int, void* data)
{
    if (!data)
        return;
    const CPoint2D& point = static_cast<const TouchInfo*>(data)->m_point;
    // Maps a 320 by 480 screen to -1..1 on both axes, with y pointing up. The point (240, 120)
    // gives x = 80 / 160 = 0.5 and y = -120 / -240 = 0.5, level enough to calibrate; x = 300 gives
    // 0.875, which is not.
    RunningEngine().m_rawAccel = CVector((point.m_x - 160.0f) / 160.0f, (point.m_y - 240.0f) / -240.0f, 0.0f);
}

void CReadyToStartState::OnFadeInComplete(const std::string&, int, int, void*) {}
void CReadyToStartState::OnFadeOutComplete(const std::string&, int, int, void*) {}
