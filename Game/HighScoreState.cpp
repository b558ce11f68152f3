/*
 * Shows the stored high scores of one difficulty as a column of dog tags. OnEnter resets the
 * choice to the first table, builds the rows and then the switch; a toggle changes
 * m_shownDifficulty and rebuilds the rows from the engine's table. Rows are always detached before
 * they are created anew, since an empty entry creates nothing. Leaving works in two steps: the
 * back button starts the fade-out, and its completion changes to the title screen.
 */
#include "Game/HighScoreState.h"

#include "Game/MenuWidgets.h"
#include "Game/RunningGame.h"
#include "Game/SkyfendGameEngine.h"
#include "GraphicsEngine/Button.h"
#include "GraphicsEngine/Sprite.h"
#include "GraphicsEngine/TextWindow.h"
#include "GraphicsEngine/ToggleButton.h"

namespace {
// Must agree with the size of the widget arrays in the class, which are indexed by row.
constexpr int kRows = 3;

// Gives 76, 201 and 326: the tags are 120 high, which leaves a gap of 5 between them.
int RowY(int i) { return 76 + 125 * i; }
bool IsRow(int i) { return i >= 0 && i < kRows; }

// Dark text with a light copy below and to the right, as stamped into the tag.
void Stamp(std::shared_ptr<CTextWindow>& member, const CRectangle& bounds, int size, const std::string& text)
{
    MenuText(member, bounds, [&](CTextWindow& window) {
        window.m_alignment = CBitmappedFont::kAlignCenter;
        window.m_fontName = "Verdana";
        window.m_fontSize = size;
        window.m_pBitmappedFont = nullptr;
        window.m_embossOffset = 1;
        window.m_text = text;
        window.m_textColor = 0x8C000000;
        window.m_bottomRightColor = 0xFFFFFFFF;
    });
}

void StyleHalf(CButton& half)
{
    half.m_textWindow->m_fontName = "Verdana";
    half.m_textWindow->m_fontSize = 14;
    half.m_textWindow->m_pBitmappedFont = nullptr;
    half.SetTextColor(0xC4FFFFFF);
    half.SetTextPressedOffset(CPoint2D(0, -2));
    half.SetTopLeftTextColor(0xC4000000);
    half.SetBottomRightTextColor(0xC4000000);
}
}  // namespace

CHighScoreState::CHighScoreState() : CGameState("HighScoresState") {}
CHighScoreState::~CHighScoreState() = default;

bool CHighScoreState::OnEnter(bool)
{
    // Has to come before the rows are created, because CreateScoreWindow reads it, and must agree
    // with m_leftOn = true below, where the left half is Normal.
    m_shownDifficulty = 0;
    SubscribeMenuFades(MakeDelegate<&CHighScoreState::OnFadeInComplete>(this),
                       MakeDelegate<&CHighScoreState::OnFadeOutComplete>(this));

    MenuBackground(m_background, "MenuBackgroundAlt2.png");
    for (int i = 0; i < kRows; ++i) {
        DestroyScoreWindow(i);
        CreateScoreWindow(i, RowY(i));
    }
    BackButton(m_backButton, MakeDelegate<&CHighScoreState::OnBackPressed>(this));

    CToggleButton& toggle = NewMenuWidget(m_difficultyToggle, "Normal", "Hard");
    toggle.SetBounds(36, 36, 170, 32);
    toggle.m_leftOn = true;
    toggle.Subscribe("Toggled", MakeDelegate<&CHighScoreState::OnDifficultyToggled>(this));
    toggle.Init();
    StyleHalf(*toggle.m_leftButton);
    StyleHalf(*toggle.m_rightButton);

    MenuFadeIn();
    return true;
}

bool CHighScoreState::OnLeave(bool)
{
    UnsubscribeMenuFades(MakeDelegate<&CHighScoreState::OnFadeInComplete>(this),
                         MakeDelegate<&CHighScoreState::OnFadeOutComplete>(this));
    TearDownMenu({m_background});
    for (int i = 0; i < kRows; ++i)
        DestroyScoreWindow(i);
    TearDownMenu({m_backButton, m_difficultyToggle});
    return true;
}

bool CHighScoreState::OnUpdate(float) { return true; }

void CHighScoreState::OnFadeInComplete(const std::string&, int, int, void*) {}

void CHighScoreState::OnBackPressed(const std::string&, int, int, void*) { MenuFadeOut(); }

void CHighScoreState::OnFadeOutComplete(const std::string&, int, int, void*)
{
    if (m_owner)
        m_owner->ChangeGameState("TitleScreen");
}

void CHighScoreState::OnDifficultyToggled(const std::string&, int left, int, void*)
{
    // The event's first number is 1 when the left half is on: that selects table 0 (Normal), any
    // other value table 1 (Hard).
    m_shownDifficulty = left == 1 ? 0 : 1;
    for (int i = 0; i < kRows; ++i) {
        // Without this, a tag from the previous table would stay on screen wherever the new table
        // has an empty entry.
        DestroyScoreWindow(i);
        CreateScoreWindow(i, RowY(i));
    }
}

void CHighScoreState::DestroyScoreWindow(int i)
{
    if (!IsRow(i))
        return;
    DetachMenuWidget(m_dogTags[i]);
    DetachMenuWidget(m_scoreTexts[i]);
    DetachMenuWidget(m_dateTexts[i]);
}

void CHighScoreState::CreateScoreWindow(int i, int y)
{
    if (!IsRow(i))
        return;
    const CSkyfendGameEngine::HighScore& entry = RunningEngine().m_highScores[m_shownDifficulty][i];
    // A score of 0 marks an unused entry, so a game that really ended with 0 points would not get
    // a tag either.
    if (entry.m_score == 0)
        return;

    CSprite& tag = NewMenuWidget(m_dogTags[i], CTemporaryWindow::kForever, 1.0f);
    tag.Load("DogTag.png");
    tag.SetBounds(30, y, 260, 120);
    tag.Init();

    // The date is shown as stored, whatever its length or bytes (a
    // hand-edited file may hold anything): the window wraps it to 200 points.
    Stamp(m_scoreTexts[i], CRectangle(40, y + 20, 240, 60), 20, std::to_string(entry.m_score));
    // Text positions follow the tag: for row 1, y is 201, the score starts at 221 and the date at
    // 251.
    Stamp(m_dateTexts[i], CRectangle(60, y + 50, 200, 25), 16, entry.m_date);
}
