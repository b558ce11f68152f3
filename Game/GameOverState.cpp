/*
 * Shows the result of a lost game and files it as a high score. OnEnter builds the page, puts the
 * engine's score and the current date on a dog tag, submits that score to the table of the current
 * difficulty and adds a further line only if it was placed. The button merely starts a fade-out;
 * the change to the title screen waits until that fade has ended. OnLeave drops the fade handlers
 * and takes the widgets down, so each OnEnter needs its OnLeave.
 */
#include "Game/GameOverState.h"

#include <cstdio>

#include "Game/MenuWidgets.h"
#include "Game/RunningGame.h"
#include "Game/SkyfendGameEngine.h"
#include "Game/Tuning.h"
#include "GameEngine/StateMachine.h"
#include "GraphicsEngine/BitmappedFont.h"
#include "GraphicsEngine/Button.h"
#include "GraphicsEngine/Sprite.h"
#include "GraphicsEngine/TextWindow.h"

namespace {
constexpr unsigned kSilver = 0xC4C4C4C4;
constexpr unsigned kEmboss = 0xC4000000;
constexpr unsigned kEngraved = 0x8C000000;
constexpr unsigned kHighlight = 0xFFFFFFFF;

// Both edges get the same dark colour, which outlines the letters, whereas Engraving sets only the
// lower edge and makes it light.
void Title(CTextWindow& text, const char* label, int size)
{
    text.m_alignment = CBitmappedFont::kAlignCenter;
    text.m_fontSize = size;
    text.m_pBitmappedFont = nullptr;
    text.m_text = label;
    text.m_textColor = kSilver;
    text.m_topLeftColor = kEmboss;
    text.m_bottomRightColor = kEmboss;
}

// Text stamped into the dog tag: dark with a light edge below.
void Engraving(CTextWindow& text, const std::string& line, int size)
{
    text.m_alignment = CBitmappedFont::kAlignCenter;
    text.m_fontName = "Verdana";
    text.m_fontSize = size;
    text.m_pBitmappedFont = nullptr;
    text.m_embossOffset = 1;
    text.m_text = line;
    text.m_textColor = kEngraved;
    text.m_bottomRightColor = kHighlight;
}
}  // namespace

CGameOverState::CGameOverState() : CGameState("GameOverState") {}
CGameOverState::~CGameOverState() = default;

bool CGameOverState::OnEnter(bool)
{
    CSkyfendGameEngine& game = RunningEngine();
    SubscribeMenuFades(MakeDelegate<&CGameOverState::OnFadeInComplete>(this),
                       MakeDelegate<&CGameOverState::OnFadeOutComplete>(this));
    MenuBackground(m_background, "MenuBackgroundAlt2.png");
    MenuText(m_titleText, CRectangle(40, 44, 240, 160), [](CTextWindow& text) { Title(text, "Game Over", 48); });

    CSprite& dogTag = NewMenuWidget(m_dogTag, -999.9f, 1.0f);
    dogTag.Load("DogTag.png");
    // The tag starts at y 140, the score at 160 and the date at 190. HighScoreState.cpp uses the
    // same offsets of 20 and 50 inside its tags, so change both together to keep them alike.
    dogTag.SetBounds(30, 140, 260, 120);
    dogTag.Init();

    // A 32-bit int needs at most 11 characters, as in -2147483648, plus the terminator, so 16 is
    // enough.
    char score[16];
    std::snprintf(score, sizeof score, "%d", game.m_score);
    MenuText(m_scoreText, CRectangle(40, 160, 240, 60), [&](CTextWindow& text) { Engraving(text, score, 20); });
    const std::string date = game.GetDateTimeString();
    MenuText(m_dateText, CRectangle(60, 190, 200, 25), [&](CTextWindow& text) { Engraving(text, date, 16); });

    CSkyfendGameEngine::HighScore record;
    record.m_score = game.m_score;
    // Training is left out of the stored number: a m_curMission of NUM_SKYFEND_TRAINING_LEVELS + 1
    // is filed as 0.
    record.m_mission = game.m_curMission - NUM_SKYFEND_TRAINING_LEVELS - 1;
    record.m_date = game.GetDateTimeString();
    // An earlier visit's line must not be torn down again with this visit's.
    DetachMenuWidget(m_newHighScoreText);
    m_newHighScoreText.reset();
    if (game.SubmitScore(game.m_difficulty, record))
        MenuText(m_newHighScoreText, CRectangle(40, 320, 240, 160),
                 [](CTextWindow& text) { Title(text, "New High Score!", 28); });

    MenuButton(m_mainMenuButton, 380, "Main Menu", 28, 12, MakeDelegate<&CGameOverState::OnBackPressed>(this));
    MenuFadeIn();
    return true;
}

bool CGameOverState::OnLeave(bool)
{
    // The delegates must name the same methods and object as in OnEnter to match the subscriptions
    // made there.
    UnsubscribeMenuFades(MakeDelegate<&CGameOverState::OnFadeInComplete>(this),
                         MakeDelegate<&CGameOverState::OnFadeOutComplete>(this));
    TearDownMenu({m_background, m_titleText});
    DetachMenuWidget(m_dogTag);
    DetachMenuWidget(m_scoreText);
    DetachMenuWidget(m_dateText);
    TearDownMenu({m_newHighScoreText, m_mainMenuButton});
    return true;
}

bool CGameOverState::OnUpdate(float) { return true; }

void CGameOverState::OnFadeInComplete(const std::string&, int, int, void*) {}

void CGameOverState::OnBackPressed(const std::string&, int, int, void*) { MenuFadeOut(); }

void CGameOverState::OnFadeOutComplete(const std::string&, int, int, void*)
{
    // Reset only here, after OnEnter has derived the record's mission from the old value.
    RunningEngine().m_curMission = 1;
    if (m_owner)
        m_owner->ChangeGameState("TitleScreen");
}
