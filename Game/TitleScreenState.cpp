/*
 * Runs the main menu: entering resets the world and the counters, builds the widgets and starts a
 * fade-in. A button press does not change screens itself; it starts a fade-out and notes the next
 * state's name in m_nextState. When the fade reports its end, that state is pushed on the owner
 * and the name is cleared. Leaving drops the fade subscriptions and the widgets.
 */
#include "Game/TitleScreenState.h"

#include "Game/MenuWidgets.h"
#include "Game/RunningGame.h"
#include "Game/SkyfendGameEngine.h"
#include "Game/SkyfendWorld.h"
#include "GameEngine/StateMachine.h"
#include "GraphicsEngine/Button.h"
#include "GraphicsEngine/Sprite.h"
#include "GraphicsEngine/TextWindow.h"

namespace {
constexpr int kLabelSize = 32;
constexpr float kLabelTop = 10;
}  // namespace

CTitleScreenState::CTitleScreenState() : CGameState("TitleScreen") {}
CTitleScreenState::~CTitleScreenState() = default;

// The flag is ignored, so a return from a menu pushed over this one resets the game just as a
// first entry does.
bool CTitleScreenState::OnEnter(bool)
{
    CSkyfendGameEngine& game = RunningEngine();
    RunningWorld().Init();

    // A new game; the difficulty, options, unlock level and scores stay.
    game.m_curMission = 1;
    game.m_score = 0;
    game.m_lives = 0;
    game.m_hits = 0;
    game.m_misses = 0;
    game.m_streak = 0;
    game.m_longestStreak = 0;
    game.ClearSavedState();

    // OnLeave has to unsubscribe this same pair of delegates, since they are bound to this object.
    SubscribeMenuFades(MakeDelegate<&CTitleScreenState::OnFadeInComplete>(this),
                       MakeDelegate<&CTitleScreenState::OnFadeOutComplete>(this));
    MenuBackground(m_background, "MenuBackground.png");
    MenuText(m_titleText, CRectangle(0, 30, 320, 160), [](CTextWindow& title) {
        title.m_alignment = CBitmappedFont::kAlignCenter;
        title.m_fontSize = 48;
        title.m_pBitmappedFont = nullptr;
        title.m_text = "Flakwatch!";
        title.m_textColor = 0xC4C4C4C4;
        title.m_topLeftColor = 0xC4000000;
        title.m_bottomRightColor = 0xC4000000;
    });
    MenuButton(m_playButton, 100, "Play", kLabelSize, kLabelTop, MakeDelegate<&CTitleScreenState::OnPlayPressed>(this));
    MenuButton(m_instructionsButton, 180, "Instructions", kLabelSize, kLabelTop,
               MakeDelegate<&CTitleScreenState::OnInstructionsPressed>(this));
    MenuButton(m_optionsButton, 260, "Options", kLabelSize, kLabelTop,
               MakeDelegate<&CTitleScreenState::OnOptionsPressed>(this));
    MenuButton(m_highScoresButton, 340, "High Scores", kLabelSize, kLabelTop,
               MakeDelegate<&CTitleScreenState::OnHighScoresPressed>(this));
    // Comes after the subscription and the widgets, so the fade's end finds its handler in place.
    MenuFadeIn();
    return true;
}

bool CTitleScreenState::OnLeave(bool)
{
    UnsubscribeMenuFades(MakeDelegate<&CTitleScreenState::OnFadeInComplete>(this),
                         MakeDelegate<&CTitleScreenState::OnFadeOutComplete>(this));
    TearDownMenu({m_background, m_titleText, m_playButton, m_instructionsButton, m_optionsButton,
                  m_highScoresButton});
    return true;
}

bool CTitleScreenState::OnUpdate(float) { return true; }

void CTitleScreenState::OnFadeInComplete(const std::string&, int, int, void*) {}

void CTitleScreenState::OnFadeOutComplete(const std::string&, int, int, void*)
{
    // A fade-out with no name noted pushes nothing; the length test also passes over one-character
    // names.
    if (m_nextState.length() > 1 && m_owner)
        m_owner->PushGameState(m_nextState);
    // Cleared after the push, which takes the name as its argument, so that a later fade-out
    // cannot push the same state again.
    m_nextState = "";
}

void CTitleScreenState::FadeOutTo(const char* state)
{
    MenuFadeOut();
    // Set after the fade has been started, which counts on the end of the fade being reported
    // later and not from inside MenuFadeOut. If another press arrives before then, the later name
    // wins.
    m_nextState = state;
}

void CTitleScreenState::OnPlayPressed(const std::string&, int, int, void*) { FadeOutTo("PlayMenuState"); }
void CTitleScreenState::OnInstructionsPressed(const std::string&, int, int, void*) { FadeOutTo("InstructionsState"); }
void CTitleScreenState::OnOptionsPressed(const std::string&, int, int, void*) { FadeOutTo("OptionsState"); }
void CTitleScreenState::OnHighScoresPressed(const std::string&, int, int, void*) { FadeOutTo("HighScoresState"); }
