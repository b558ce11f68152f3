// The high-score screen: which rows it builds for a table, how a row looks,
// switching tables and entering again.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Game/HighScoreState.h"
#include "GraphicsEngine/Button.h"
#include "GraphicsEngine/Sprite.h"
#include "GraphicsEngine/TextWindow.h"
#include "GraphicsEngine/ToggleButton.h"
#include "support/MenuWorld.h"

namespace {

using HighScore = CSkyfendGameEngine::HighScore;
using Box = std::vector<float>;

// As a vector, all four numbers are compared at once and printed together on failure.
Box Bounds(const CRectangle& r) { return {r.m_x, r.m_y, r.m_width, r.m_height}; }

class HighScoreStateTest : public testing::Test
{
protected:
    HighScoreStateTest() { m_world.Frame(); }  // the title

    CSkyfendGameEngine& Engine() { return m_world.Game(); }

    // Fills all three places; those beyond the given scores get 0 and an empty date. The place is
    // also the last digit of the minutes, so {900, 500} is dated 15:00:00 and 15:01:00, and a date
    // shown beside the wrong score is noticed.
    void SetTable(int difficulty, const std::vector<int>& scores)
    {
        for (int i = 0; i < 3; ++i) {
            const int score = i < static_cast<int>(scores.size()) ? scores[i] : 0;
            Engine().m_highScores[difficulty][i] =
                HighScore{score, 4, score ? "Sat Dec 19 15:0" + std::to_string(i) + ":00 2026\n" : ""};
        }
    }

    void Enter()
    {
        // Pushing alone is not enough: the frame lets the change of state happen before the screen
        // is checked.
        Engine().PushGameState("HighScoresState");
        m_world.Frame();
        ASSERT_EQ(Engine().CurrentState(), m_screen);
    }

    // The y of every dog tag in the root, in draw order.
    std::vector<float> TagRows() const
    {
        std::vector<float> rows;
        // Only direct children are searched. The texture name tells dog tags from the background
        // and any other sprite.
        for (const auto& child : m_world.m_engine->m_window->m_children)
            if (auto* sprite = dynamic_cast<CSprite*>(child.get()))
                if (sprite->m_texture && sprite->m_texture->GetName() == "DogTag.png")
                    rows.push_back(sprite->m_bounds.m_y);
        return rows;
    }

    // The texts in the root, in draw order.
    std::vector<std::string> Texts() const
    {
        // Captions inside the back button and the toggle are not direct children of the root, so
        // only scores and dates are found.
        std::vector<std::string> texts;
        for (const auto& child : m_world.m_engine->m_window->m_children)
            if (auto* text = dynamic_cast<CTextWindow*>(child.get()))
                texts.push_back(text->m_text);
        return texts;
    }

    // Declared first because the two pointers below are looked up in it while the fixture is being
    // built. The constructor's frame runs after that.
    test::MenuWorld m_world;
    std::shared_ptr<CHighScoreState> m_screen =
        std::dynamic_pointer_cast<CHighScoreState>(m_world.Game().FindGameState("HighScoresState"));
    std::shared_ptr<CGameState> m_title = m_world.Game().FindGameState("TitleScreen");
};

// A table's scores and the y of each tag expected for them.
struct RowsCase
{
    std::vector<int> scores;
    std::vector<float> rows;
};

class HighScoreRowsTest : public HighScoreStateTest, public testing::WithParamInterface<RowsCase>
{
};

TEST_P(HighScoreRowsTest, OneTagPerScore)
{
    SetTable(0, GetParam().scores);
    // A full table for the other difficulty, so showing the wrong one would give three tags.
    SetTable(1, {800, 700, 600});
    Enter();
    EXPECT_EQ(TagRows(), GetParam().rows);
    // Each tag is followed by its score and its date.
    EXPECT_EQ(Texts().size(), 2 * GetParam().rows.size());
}

// Rows start at y 76 and are 125 apart. A score of 0 gets no tag, but the others keep their
// places: {0, 500, 0} shows one tag at 201, not at 76.
INSTANTIATE_TEST_SUITE_P(Tables, HighScoreRowsTest,
                         testing::Values(RowsCase{{}, {}}, RowsCase{{900}, {76}}, RowsCase{{900, 500}, {76, 201}},
                                         RowsCase{{900, 500, 300}, {76, 201, 326}}, RowsCase{{0, 500, 0}, {201}}));

TEST_F(HighScoreStateTest, ARowIsATagWithScoreAndDate)
{
    SetTable(0, {900});
    Enter();
    ASSERT_TRUE(m_screen->m_dogTags[0]);
    EXPECT_EQ(Bounds(m_screen->m_dogTags[0]->m_bounds), (Box{30, 76, 260, 120}));

    struct Expected
    {
        CTextWindow* window;
        Box bounds;
        int size;
        std::string text;
    };
    // Both texts sit inside the tag at (30, 76): the score 10 right and 20 down, the date 30 right
    // and 50 down. The date keeps its trailing newline.
    for (const Expected& e : {Expected{m_screen->m_scoreTexts[0].get(), Box{40, 96, 240, 60}, 20, "900"},
                              Expected{m_screen->m_dateTexts[0].get(), Box{60, 126, 200, 25}, 16,
                                       "Sat Dec 19 15:00:00 2026\n"}}) {
        ASSERT_TRUE(e.window);
        EXPECT_EQ(Bounds(e.window->m_bounds), e.bounds);
        EXPECT_EQ(e.window->m_text, e.text);
        EXPECT_EQ(e.window->m_fontName, "Verdana");
        EXPECT_EQ(e.window->m_fontSize, e.size);
        EXPECT_EQ(e.window->m_alignment, CBitmappedFont::kAlignCenter);
        EXPECT_EQ(e.window->m_embossOffset, 1);
        EXPECT_EQ(e.window->m_textColor, 0x8C000000u);
        EXPECT_EQ(e.window->m_bottomRightColor, 0xFFFFFFFFu);
        EXPECT_EQ(e.window->m_topLeftColor >> 24, 0u);  // not drawn
    }
    // Background, tag, score, date, back button, toggle.
    const CWindow::WindowList& children = m_world.Root().m_children;
    // Later children are drawn over earlier ones, so the texts must come after their tag. Only one
    // score is set, hence one row of three widgets.
    ASSERT_EQ(children.size(), 6u);
    auto child = children.begin();
    EXPECT_EQ((child++)->get(), m_screen->m_background.get());
    EXPECT_EQ((child++)->get(), m_screen->m_dogTags[0].get());
    EXPECT_EQ((child++)->get(), m_screen->m_scoreTexts[0].get());
    EXPECT_EQ((child++)->get(), m_screen->m_dateTexts[0].get());
    EXPECT_EQ((child++)->get(), m_screen->m_backButton.get());
    EXPECT_EQ((child++)->get(), m_screen->m_difficultyToggle.get());
}

TEST_F(HighScoreStateTest, TheSwitchLooksAsChosen)
{
    Enter();
    const CToggleButton& toggle = *m_screen->m_difficultyToggle;
    EXPECT_EQ(Bounds(toggle.m_bounds), (Box{36, 36, 170, 32}));
    EXPECT_TRUE(toggle.m_leftOn);
    // Both halves must look the same whichever is chosen; only their captions differ.
    for (const CButton* half : {toggle.m_leftButton.get(), toggle.m_rightButton.get()}) {
        EXPECT_EQ(half->m_textWindow->m_fontName, "Verdana");
        EXPECT_EQ(half->m_textWindow->m_fontSize, 14);
        EXPECT_EQ(half->m_textWindow->m_pBitmappedFont, nullptr);
        EXPECT_EQ(half->m_textWindow->m_textColor, 0xC4FFFFFFu);
        EXPECT_EQ(half->m_textWindow->m_topLeftColor, 0xC4000000u);
        EXPECT_EQ(half->m_textWindow->m_bottomRightColor, 0xC4000000u);
        EXPECT_EQ(half->m_textPressedOffset.m_y, -2);
    }
    EXPECT_EQ(toggle.m_leftButton->m_textWindow->m_text, "Normal");
    EXPECT_EQ(toggle.m_rightButton->m_textWindow->m_text, "Hard");
}

TEST_F(HighScoreStateTest, HardNormalAndEnteringAgain)
{
    SetTable(0, {900, 500});
    SetTable(1, {700});
    Enter();
    // The toggle covers x 36 to 206 and y 36 to 68. Its middle is x 121, so 163 falls on the right
    // half and 78, used below, on the left.
    m_world.Tap(163, 52);  // Hard
    EXPECT_EQ(m_screen->m_shownDifficulty, 1);
    EXPECT_EQ(TagRows(), (std::vector<float>{76}));
    // The rows are rebuilt for the new table: nothing of 900 or 500 may remain among the texts.
    EXPECT_EQ(Texts(), (std::vector<std::string>{"700", "Sat Dec 19 15:00:00 2026\n"}));
    m_world.Tap(163, 52);  // the chosen side again: the same rows
    EXPECT_EQ(TagRows(), (std::vector<float>{76}));
    m_world.Tap(78, 52);  // Normal
    EXPECT_EQ(m_screen->m_shownDifficulty, 0);
    EXPECT_EQ(TagRows(), (std::vector<float>{76, 201}));

    // Left on Hard on purpose, to show below that the next visit starts on Normal again.
    m_world.Tap(163, 52);
    m_world.Tap(242, 36);  // back
    // Leaves time for the fade-out, after which the screen is taken off the stack.
    m_world.Frames(16);
    EXPECT_EQ(Engine().CurrentState(), m_title);
    EXPECT_EQ(Engine().m_stateStack.size(), 1u);
    EXPECT_TRUE(TagRows().empty());
    EXPECT_EQ(m_world.Root().m_children.size(), 6u);  // the title's own
    // A subscription left behind by the closed screen would raise this count.
    EXPECT_EQ(Engine().SubscriberCount("FadeOutComplete"), 1u);

    Enter();
    EXPECT_EQ(m_screen->m_shownDifficulty, 0);
    EXPECT_TRUE(m_screen->m_difficultyToggle->m_leftOn);
    EXPECT_EQ(TagRows(), (std::vector<float>{76, 201}));
    // The background, two rows of three widgets, the back button and the toggle. None of the
    // title's widgets may be left among them.
    EXPECT_EQ(m_world.Root().m_children.size(), 9u);
}

TEST_F(HighScoreStateTest, ALongDateIsShownAsStored)
{
    std::string date;
    // A thousand bytes, every third from 0x80 up, which is negative where char is signed. The text
    // must neither be cut short nor altered.
    for (int i = 0; i < 1000; ++i)
        date += static_cast<char>(i % 3 == 0 ? 0x80 + i % 128 : 'a' + i % 26);
    Engine().m_highScores[0][0] = HighScore{900, 1, date};
    Enter();
    ASSERT_TRUE(m_screen->m_dateTexts[0]);
    EXPECT_EQ(m_screen->m_dateTexts[0]->m_text, date);
    // Drawn directly, so that the recorded font draws include this text.
    m_world.Root().Draw(&m_world.Viewport());
    bool drawn = false;
    // The whole date has to arrive in a single draw; pieces of it would not match.
    for (const test::FontDraw& draw : m_world.m_fonts.Draws())
        drawn |= draw.text == date;
    EXPECT_TRUE(drawn);
}

}  // namespace
