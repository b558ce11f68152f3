// The developer menu: its level buttons for any number of missions, the jump
// to a briefing, god mode and what leaving writes.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "Game/CheatMenuState.h"
#include "GraphicsEngine/Button.h"
#include "GraphicsEngine/Sprite.h"
#include "GraphicsEngine/TextWindow.h"
#include "GraphicsEngine/ToggleButton.h"
#include "Game/Level.h"
#include "Utility/FlexFile.h"
#include "support/MenuWorld.h"

namespace {

// One mission button as the tests compare it. The name is the mission's zero-based index as text,
// and the defaulted == lets whole lists be compared, order included.
struct LevelButton
{
    std::string label;
    std::string name;
    float x, y;
    bool operator==(const LevelButton&) const = default;
};

std::ostream& operator<<(std::ostream& out, const LevelButton& b)
{
    return out << b.label << " \"" << b.name << "\" " << b.x << "," << b.y;
}

class CheatMenuStateTest : public testing::Test
{
protected:
    CheatMenuStateTest() { m_world.Frame(); }  // the title

    CSkyfendGameEngine& Engine() { return m_world.Game(); }

    // Level set 0 with n empty missions.
    void SetLevelCount(int n)
    {
        Engine().m_levels[0].clear();
        for (int i = 0; i < n; ++i)
            Engine().m_levels[0].push_back(std::make_unique<CLevel>());
    }

    // The pushed menu becomes current with the next frame, not at the call. A failed ASSERT
    // returns from this helper alone; the calling test runs on.
    void Enter()
    {
        Engine().PushGameState("CheatState");
        m_world.Frame();
        ASSERT_EQ(Engine().CurrentState(), m_screen);
    }

    // Lists the buttons in the order the screen keeps them and checks what they share. Label
    // bounds use the same coordinates as the button's, so a button at y 130 has its text at 142.
    // The checks are EXPECT because ASSERT does not compile in a function that returns a value.
    std::vector<LevelButton> Buttons() const
    {
        std::vector<LevelButton> buttons;
        for (const auto& button : m_screen->m_levelButtons) {
            EXPECT_EQ(button->m_bounds.m_width, 128);
            EXPECT_EQ(button->m_bounds.m_height, 50);
            EXPECT_EQ(button->m_normalSprite->m_bounds.m_width, 128);
            EXPECT_EQ(button->m_textWindow->m_fontSize, 28);
            EXPECT_EQ(button->m_textWindow->m_bounds.m_y, button->m_bounds.m_y + 12);
            EXPECT_EQ(button->m_textWindow->m_textColor, 0xC4FFFFFFu);
            buttons.push_back({button->m_textWindow->m_text, button->m_name, button->m_bounds.m_x,
                               button->m_bounds.m_y});
        }
        return buttons;
    }

    // Counts the root's children, not the screen's own list, so buttons left behind after leaving
    // are found too. The width of 128 tells mission buttons from the menu's others.
    int LevelButtonsInRoot() const
    {
        int count = 0;
        for (const auto& child : m_world.m_engine->m_window->m_children)
            if (auto* button = dynamic_cast<CButton*>(child.get()))
                count += button->m_bounds.m_width == 128;
        return count;
    }

    // The briefing is a probe that answers to its name.
    test::MenuWorld m_world{{"ReadyToStart"}};
    // Members are initialised in declaration order, so m_world must stay above the lines that look
    // states up in it. The cast gives null if the state has another type.
    std::shared_ptr<CCheatMenuState> m_screen =
        std::dynamic_pointer_cast<CCheatMenuState>(m_world.Game().FindGameState("CheatState"));
    std::shared_ptr<CGameState> m_briefing = m_world.Game().FindGameState("ReadyToStart");
    std::shared_ptr<CGameState> m_below = m_world.Game().FindGameState("TitleScreen");
};

struct LayoutCase
{
    int levels;
    std::vector<LevelButton> buttons;
};

class CheatLayoutTest : public CheatMenuStateTest, public testing::WithParamInterface<LayoutCase>
{
};

TEST_P(CheatLayoutTest, TwoColumnsOfMissions)
{
    SetLevelCount(GetParam().levels);
    Enter();
    EXPECT_EQ(Buttons(), GetParam().buttons);
    EXPECT_EQ(LevelButtonsInRoot(), GetParam().levels);
}

// The rows put half the missions, rounded down, at x 40 and the rest at x 173, each column
// starting at y 130 in steps of 52. Five split into 2 and 3; a single one splits into 0 and 1, so
// Training1 then stands on the right. The first two are labelled as training and level numbers
// start after them: index 2 is Level1.
INSTANTIATE_TEST_SUITE_P(
    Counts, CheatLayoutTest,
    testing::Values(LayoutCase{5,
                               {{"Training1", "0", 40, 130},
                                {"Training2", "1", 40, 182},
                                {"Level1", "2", 173, 130},
                                {"Level2", "3", 173, 182},
                                {"Level3", "4", 173, 234}}},
                    LayoutCase{4,
                               {{"Training1", "0", 40, 130},
                                {"Training2", "1", 40, 182},
                                {"Level1", "2", 173, 130},
                                {"Level2", "3", 173, 182}}},
                    LayoutCase{1, {{"Training1", "0", 173, 130}}}, LayoutCase{0, {}}));

TEST_F(CheatMenuStateTest, BuildsTheSwitchAndItsLabel)
{
    Engine().m_godMode = true;
    Enter();
    const CToggleButton& toggle = *m_screen->m_godModeToggle;
    EXPECT_EQ(toggle.m_bounds.m_x, 40);
    EXPECT_EQ(toggle.m_bounds.m_y, 70);
    EXPECT_EQ(toggle.m_bounds.m_width, 250);
    EXPECT_TRUE(toggle.m_leftOn);
    for (const CButton* half : {toggle.m_leftButton.get(), toggle.m_rightButton.get()}) {
        EXPECT_EQ(half->m_textPressedOffset.m_y, -2);
        EXPECT_EQ(half->m_textWindow->m_textColor, 0xC4FFFFFFu);
        EXPECT_EQ(half->m_textWindow->m_topLeftColor, 0xC4000000u);
    }
    const CTextWindow& label = *m_screen->m_godModeText;
    EXPECT_EQ(label.m_text, "God Mode");
    EXPECT_EQ(label.m_bounds.m_y, 38);
    EXPECT_EQ(label.m_bounds.m_width, 250);
    EXPECT_EQ(label.m_fontSize, 26);
    EXPECT_EQ(label.m_textColor, 0xC4C4C4C4u);
    EXPECT_EQ(m_screen->m_background->m_texture->GetName(), "MenuBackgroundAlt2.png");
}

TEST_F(CheatMenuStateTest, ALevelButtonOpensItsBriefingAtOnce)
{
    SetLevelCount(5);
    Enter();
    m_world.Frames(16);
    m_world.Tap(237, 155);  // Level1, named "2"
    // The mission is set at once, but the state changes with the next frame. The fade level of 0
    // before and after shows that no fade-out runs, and the stack of one that menu and title are
    // both gone.
    EXPECT_EQ(Engine().m_curMission, 3);
    EXPECT_EQ(Engine().m_viewport->m_fadeLevel, 0.0f);
    EXPECT_EQ(Engine().CurrentState(), m_screen);
    m_world.Frame();
    EXPECT_EQ(Engine().CurrentState(), m_briefing);
    EXPECT_EQ(Engine().m_stateStack.size(), 1u);
    EXPECT_EQ(Engine().m_viewport->m_fadeLevel, 0.0f);
}

// Calls the handler directly, without entering the screen. Missions count from 1 and names from 0,
// so "12" gives 13; text with no number counts as 0 and gives 1.
TEST_F(CheatMenuStateTest, ANameWithoutANumberIsTheFirstMission)
{
    Engine().m_curMission = 7;
    m_screen->OnLevelPressed("", 0, 0, nullptr);
    EXPECT_EQ(Engine().m_curMission, 1);
    m_screen->OnLevelPressed("x", 0, 0, nullptr);
    EXPECT_EQ(Engine().m_curMission, 1);
    m_screen->OnLevelPressed("12", 0, 0, nullptr);
    EXPECT_EQ(Engine().m_curMission, 13);
}

TEST_F(CheatMenuStateTest, EnteringTwiceKeepsOneSet)
{
    SetLevelCount(5);
    Enter();
    // Leaving takes the buttons out of the root; the second entry must then build five, not ten,
    // in both the screen's list and the root.
    Engine().PopGameState();
    m_world.Frame();
    EXPECT_EQ(LevelButtonsInRoot(), 0);
    Enter();
    EXPECT_EQ(m_screen->m_levelButtons.size(), 5u);
    EXPECT_EQ(LevelButtonsInRoot(), 5);
    // Background, toggle, label, five levels, back.
    EXPECT_EQ(m_world.Root().m_children.size(), 9u);
}

TEST_F(CheatMenuStateTest, GodModeIsSetButNeverSaved)
{
    SetLevelCount(5);
    Enter();
    m_world.Tap(102, 86);  // On
    EXPECT_TRUE(Engine().m_godMode);
    m_world.Tap(227, 86);  // Off
    EXPECT_FALSE(Engine().m_godMode);
    // On again, so that god mode is set while the menu leaves and its absence from the file cannot
    // come from being off.
    m_world.Tap(102, 86);
    m_world.Tap(242, 36);  // back fades, then pops
    // The menu stays current for 15 frames after the tap, and the pop comes with the sixteenth.
    m_world.Frames(15);
    EXPECT_EQ(Engine().CurrentState(), m_screen);
    m_world.Frame();
    EXPECT_EQ(Engine().CurrentState(), m_below);
    EXPECT_TRUE(Engine().m_godMode);

    CFlexFile file;
    ASSERT_TRUE(file.Load(m_world.m_docs.File("options.flx")));
    std::vector<std::string> keys;
    for (const auto& [key, value] : file.Values())
        keys.push_back(key);
    EXPECT_EQ(keys, (std::vector<std::string>{"DifficultyUnlocked", "SoundEnabled", "TiltSensitivity",
                                              "VibrationEnabled"}));
    EXPECT_EQ(LevelButtonsInRoot(), 0);
}

}  // namespace
