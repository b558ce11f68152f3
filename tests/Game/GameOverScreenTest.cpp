/*
 * Enters the game-over screen through the real state machine and checks the widgets it puts in the
 * root window, the score it files and the way out. Each test sets the engine's score, mission and
 * tables before entering, because entering is what reads them, updates the table and builds the
 * widgets. Leaving is driven by touches and counted frames. One fixture game serves all the
 * entries within a test, so tests that enter repeatedly reset what the previous visit changed.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <memory>
#include <regex>
#include <string>
#include <vector>

#include "Game/GameOverState.h"
#include "Game/SkyfendGameEngine.h"
#include "GraphicsEngine/Button.h"
#include "GraphicsEngine/Sprite.h"
#include "GraphicsEngine/TextWindow.h"
#include "GraphicsEngine/Texture.h"
#include "Utility/FlexFile.h"
#include "Utility/Paths.h"
#include "support/ScreenGame.h"

namespace {

// A point inside the main menu button, whose top edge is at y 380.
constexpr float kMainMenuX = 160;
constexpr float kMainMenuY = 405;

class GameOverTest : public testing::Test
{
protected:
    // Mission 3 is filed as a record of 0, so tests that don't care about the mission start from
    // there.
    GameOverTest() { m_game.Engine().m_curMission = 3; }

    CGameOverState& GameOver() { return m_game.Screen<CGameOverState>("GameOverState"); }

    // Sets the scores of difficulty 0 only; the dates and missions in the entries stay as they
    // were.
    void UseTable(int first, int second, int third)
    {
        auto& table = m_game.Engine().m_highScores[0];
        table[0].m_score = first;
        table[1].m_score = second;
        table[2].m_score = third;
    }

    // Looks at the root's direct children only. The button's caption belongs to the button, so
    // "Main Menu" is not in the result.
    std::vector<std::string> Texts()
    {
        std::vector<std::string> texts;
        for (const auto& child : m_game.Root().m_children)
            if (auto text = std::dynamic_pointer_cast<CTextWindow>(child))
                texts.push_back(text->m_text);
        return texts;
    }

    test::ScreenGame m_game;
};

// The whole string must match, including the newline that ctime puts at the end. A day below 10
// may be padded with a space, as in "Dec  5".
bool LooksLikeCtime(const std::string& date)
{
    return std::regex_match(date, std::regex("[A-Z][a-z]{2} [A-Z][a-z]{2} [ 0-9]\\d \\d\\d:\\d\\d:\\d\\d \\d{4}\n"));
}

TEST_F(GameOverTest, ShowsTheScoreAndTheDateOnTheTag)
{
    m_game.Engine().m_score = 4321;
    m_game.Enter("GameOverState");
    const auto& children = m_game.Root().m_children;
    // Seven, because 4321 beats the table and adds the high-score line. The iterator below then
    // checks the order of the children as well as their presence.
    ASSERT_EQ(children.size(), 7u);
    auto it = children.begin();
    EXPECT_EQ(*it++, GameOver().m_background);
    EXPECT_EQ(*it++, GameOver().m_titleText);
    EXPECT_EQ(*it++, GameOver().m_dogTag);
    EXPECT_EQ(*it++, GameOver().m_scoreText);
    EXPECT_EQ(*it++, GameOver().m_dateText);
    EXPECT_EQ(*it++, GameOver().m_newHighScoreText);
    EXPECT_EQ(*it++, GameOver().m_mainMenuButton);

    EXPECT_EQ(GameOver().m_background->m_texture->GetName(), "MenuBackgroundAlt2.png");
    EXPECT_EQ(GameOver().m_dogTag->m_texture->GetName(), "DogTag.png");
    EXPECT_EQ(GameOver().m_titleText->m_text, "Game Over");
    EXPECT_EQ(GameOver().m_titleText->m_fontSize, 48);
    EXPECT_EQ(GameOver().m_scoreText->m_text, "4321");
    EXPECT_EQ(GameOver().m_scoreText->m_fontName, "Verdana");
    EXPECT_EQ(GameOver().m_scoreText->m_embossOffset, 1);
    EXPECT_EQ(GameOver().m_scoreText->m_textColor, 0x8C000000u);
    EXPECT_TRUE(LooksLikeCtime(GameOver().m_dateText->m_text)) << GameOver().m_dateText->m_text;
    EXPECT_EQ(GameOver().m_mainMenuButton->m_textWindow->m_text, "Main Menu");
    EXPECT_FLOAT_EQ(GameOver().m_mainMenuButton->m_bounds.m_y, 380.0f);
    EXPECT_TRUE(LooksLikeCtime(m_game.Engine().m_highScores[0][0].m_date));
}

TEST_F(GameOverTest, FilesTheScoreWhenItIsPlaced)
{
    struct Row
    {
        std::vector<int> table;
        int score;
        bool placed;
        std::vector<int> after;
    };
    // A score must beat an entry to be placed: 500 against a last place of 500 is left out, and so
    // is 0 against an empty table, while 1 gets in. In the first row 700 moves 500 down and pushes
    // the 0 off the end.
    const Row rows[] = {
        {{900, 500, 0}, 700, true, {900, 700, 500}},
        {{900, 700, 500}, 500, false, {900, 700, 500}},
        {{0, 0, 0}, 0, false, {0, 0, 0}},
        {{0, 0, 0}, 1, true, {1, 0, 0}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.score);
        test::ScreenGame& game = m_game;
        // A file left by the row before would make an unplaced score look saved.
        std::remove(DocFile("highscores.flx").c_str());
        // The score belongs to difficulty 1. This table is emptied so that the check after
        // entering can show that difficulty 0 was not touched.
        game.Engine().m_highScores[0] = CSkyfendGameEngine::HighScoreTable();
        // A reference into the engine, so the same name shows the table before and after the
        // screen has filed the score.
        auto& table = game.Engine().m_highScores[1];
        for (int i = 0; i < 3; ++i)
            table[i].m_score = row.table[i];
        game.Engine().m_difficulty = 1;
        game.Engine().m_curMission = 4;
        game.Engine().m_score = row.score;
        game.Enter("GameOverState");

        auto& screen = game.Screen<CGameOverState>("GameOverState");
        EXPECT_EQ(screen.m_scoreText->m_text, std::to_string(row.score));
        EXPECT_EQ(static_cast<bool>(screen.m_newHighScoreText), row.placed);
        if (row.placed) {
            EXPECT_EQ(screen.m_newHighScoreText->m_text, "New High Score!");
        }
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(table[i].m_score, row.after[i]) << i;
        EXPECT_EQ(game.Engine().m_highScores[0][0].m_score, 0);

        CFlexFile file;
        test::LogCapture quiet;
        // The load doubles as the test for writing: it has to fail for an unplaced score, as the
        // file was removed above.
        const bool written = file.Load(DocFile("highscores.flx"));
        EXPECT_EQ(written, row.placed);
        if (written) {
            std::string score;
            // The key carries the difficulty and then the place, here 1 and 0, so its value must
            // be the table's top score.
            ASSERT_TRUE(file.GetValue("Scr_1_0_Score", score));
            EXPECT_EQ(score, std::to_string(row.after[0]));
        }
    }
}

TEST_F(GameOverTest, TheRecordCountsTheMissionsWonPastTraining)
{
    // The record is the mission less 3: mission 3 gives 0 and mission 7 gives 4.
    const std::pair<int, int> rows[] = {{3, 0}, {7, 4}};
    for (const auto& [mission, record] : rows) {
        SCOPED_TRACE(mission);
        // Emptied for each row, so that 100 takes first place again and the entry read below is
        // the one just filed.
        UseTable(0, 0, 0);
        m_game.Engine().m_curMission = mission;
        m_game.Engine().m_score = 100;
        m_game.Enter("GameOverState");
        const auto& entry = m_game.Engine().m_highScores[0][0];
        EXPECT_EQ(entry.m_mission, record);
        EXPECT_EQ(entry.m_date.back(), '\n');
    }
}

TEST_F(GameOverTest, EveryEntryLeavesOneSetOfWidgets)
{
    // Placed on the first visit, not on the second: the first visit's line
    // goes and stays gone.
    UseTable(0, 0, 0);
    m_game.Engine().m_score = 500;
    m_game.Enter("GameOverState");
    std::shared_ptr<CTextWindow> firstLine = GameOver().m_newHighScoreText;
    ASSERT_TRUE(firstLine);
    // Now 500 is below every entry, so the second visit has one widget fewer, 6 instead of 7.
    UseTable(900, 900, 900);
    m_game.Enter("GameOverState");
    EXPECT_EQ(m_game.Root().m_children.size(), 6u);
    EXPECT_EQ(Texts(), (std::vector<std::string>{"Game Over", "500", GameOver().m_dateText->m_text}));

    m_game.Probe("Playing");
    m_game.Enter("Playing");
    // Going to another state must take the widgets out of the root; otherwise the next entry would
    // add a second set.
    EXPECT_TRUE(m_game.Root().m_children.empty());
    m_game.Enter("GameOverState");
    EXPECT_EQ(m_game.Root().m_children.size(), 6u);
}

TEST_F(GameOverTest, MainMenuFadesOutThenGoesToTheTitle)
{
    // Slowed down as a lost mission leaves it.
    for (const bool twice : {false, true}) {
        SCOPED_TRACE(twice ? "pressed twice" : "pressed once");
        m_game.Engine().m_curMission = 5;
        m_game.Engine().m_timeScale = 0.7f;
        m_game.Enter("GameOverState");
        m_game.Frames(30);  // past the fade-in

        // Ends with the press: the button takes it at the touch's end.
        auto press = [&] {
            m_game.Touch("TouchStart", kMainMenuX, kMainMenuY);
            m_game.Frame();
            m_game.Touch("TouchEnd", kMainMenuX, kMainMenuY);
        };
        press();
        if (twice) {
            // Four frames here and one inside the press put the second touch 5 frames after the
            // first.
            m_game.Frames(4);
            press();  // 5 frames after the first
        }
        int changedAt = 0;
        // The limit turns a screen that never leaves into a failure with 0 instead of an endless
        // loop.
        for (int frame = 1; frame <= 40 && changedAt == 0; ++frame) {
            m_game.Frame();
            if (m_game.Stack() == std::vector<std::string>{"TitleScreen"})
                changedAt = frame;
        }
        // Counted from the last press in both cases. With two presses that is 28 frames after the
        // first, so the second press starts the wait over.
        EXPECT_EQ(changedAt, 23);
        EXPECT_EQ(m_game.Engine().m_curMission, 1);
    }
}

}  // namespace
