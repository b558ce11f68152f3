// Toggle buttons: two sticky halves, the look following the chosen side,
// and "Toggled" for every completed press.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GraphicsEngine/Button.h"
#include "GraphicsEngine/Sprite.h"
#include "GraphicsEngine/TextWindow.h"
#include "GraphicsEngine/ToggleButton.h"
#include "support/EventRecorder.h"
#include "support/WidgetWorld.h"

namespace {

using Log = std::vector<std::string>;

const std::string kPress = "play buttonpress.wav";
const std::string kRelease = "play buttonrelease.wav";
// The toggle covers x from 40 to 280 and its halves meet at 160, so 100 falls in the left half and
// 200 in the right; y 200 lies within 184 to 216.
const CPoint2D kOnLeft(100, 200);
const CPoint2D kOnRight(200, 200);

class ToggleButtonTest : public testing::Test
{
protected:
    // The options screen's toggle at (40, 184, 240, 32).
    std::shared_ptr<CToggleButton> MakeToggle()
    {
        // The toggle gets its parent and bounds before Init, which works out the rectangles of the
        // two halves from them.
        auto toggle = std::make_shared<CToggleButton>("On", "Off");
        m_world.Root().AddWindow(toggle);
        toggle->SetBounds(40, 184, 240, 32);
        m_toggled.Listen(*toggle);
        EXPECT_TRUE(toggle->Init());
        return toggle;
    }

    void Tap(const CPoint2D& p)
    {
        // Both ends of the touch must be taken by a window, so a tap that misses fails here and
        // not in a later count.
        EXPECT_TRUE(m_world.Root().OnTouchStart(p));
        EXPECT_TRUE(m_world.Root().OnTouchEnd(p));
    }

    // The images drawn, left half first.
    Log Looks(CToggleButton& toggle)
    {
        // Earlier draws are forgotten first, so the result holds the images of this one draw.
        m_world.m_vp.ClearLog();
        EXPECT_TRUE(toggle.Draw(&m_world.m_vp));
        return m_world.DrawnImages();
    }

    static void ExpectRect(const CRectangle& r, float x, float y, float w, float h)
    {
        EXPECT_EQ(r.m_x, x);
        EXPECT_EQ(r.m_y, y);
        EXPECT_EQ(r.m_width, w);
        EXPECT_EQ(r.m_height, h);
    }

    // Must stay above the recorder, which is built with a reference to this world's log.
    test::WidgetWorld m_world;
    test::EventRecorder m_toggled{m_world.m_log, "Toggled"};
};

// The two looks differ only in which half has the pressed image; a half that is not chosen shows
// the normal one.
const Log kLeftChosen = {"MenuButtonPressed.png", "MenuButtonNormal.png"};
const Log kRightChosen = {"MenuButtonNormal.png", "MenuButtonPressed.png"};

TEST_F(ToggleButtonTest, Defaults)
{
    CToggleButton toggle("On", "Off");
    EXPECT_EQ(toggle.m_leftLabel, "On");
    EXPECT_EQ(toggle.m_rightLabel, "Off");
    EXPECT_TRUE(toggle.m_leftOn);
    EXPECT_FALSE(toggle.m_leftButton);
    EXPECT_FALSE(toggle.m_rightButton);
}

TEST_F(ToggleButtonTest, InitBuildsTwoStickyHalves)
{
    auto toggle = MakeToggle();
    ASSERT_TRUE(toggle->m_leftButton);
    ASSERT_TRUE(toggle->m_rightButton);
    // The width is shared equally: 240 / 2 = 120, so the right half begins at 40 + 120 = 160.
    ExpectRect(toggle->m_leftButton->m_bounds, 40, 184, 120, 32);
    ExpectRect(toggle->m_rightButton->m_bounds, 160, 184, 120, 32);
    ASSERT_EQ(toggle->m_children.size(), 2u);
    // The left half is the first child and is drawn first, which the image order in Looks depends
    // on.
    EXPECT_EQ(toggle->m_children.front(), toggle->m_leftButton);
    EXPECT_EQ(toggle->m_children.back(), toggle->m_rightButton);

    struct Half
    {
        std::shared_ptr<CButton> button;
        float x;
        const char* label;
    };
    for (const Half& half : {Half{toggle->m_leftButton, 40, "On"}, Half{toggle->m_rightButton, 160, "Off"}}) {
        SCOPED_TRACE(half.label);
        const CButton& b = *half.button;
        EXPECT_TRUE(b.m_sticky);
        EXPECT_TRUE(b.m_initialised);
        EXPECT_EQ(b.GetParent(), toggle);
        EXPECT_EQ(b.m_normalSprite->m_texture->GetName(), "MenuButtonNormal.png");
        EXPECT_EQ(b.m_pressedSprite->m_texture->GetName(), "MenuButtonPressed.png");
        EXPECT_EQ(b.m_disabledSprite->m_texture->GetName(), "MenuButtonDisabled.png");
        // Parentless images at absolute bounds, so they draw in place.
        ExpectRect(b.m_normalSprite->m_bounds, half.x, 184, 120, 32);
        EXPECT_FALSE(b.m_normalSprite->GetParent());
        EXPECT_EQ(b.m_normalSprite->m_alpha, 1.0f);
        EXPECT_EQ(b.m_textWindow->m_text, half.label);
        EXPECT_EQ(b.m_textWindow->m_fontName, "Military");
        EXPECT_EQ(b.m_textWindow->m_fontSize, 28);
        // The label sits 3 below the top of its half, 184 + 3 = 187, with the half's full width
        // and height.
        ExpectRect(b.m_textWindow->m_bounds, half.x, 187, 120, 32);
        EXPECT_EQ(b.m_textWindow->m_textColor, 0xFFFFFFFFu);
        EXPECT_EQ(b.m_textPressedOffset.m_y, 0.0f);
        EXPECT_EQ(b.m_pressedSound->m_name, "buttonpress.wav");
        EXPECT_EQ(b.m_releasedSound->m_name, "buttonrelease.wav");
    }
}

TEST_F(ToggleButtonTest, RightHalfPressedPostsZeroAndLooksPressed)
{
    auto toggle = MakeToggle();
    EXPECT_EQ(Looks(*toggle), kLeftChosen);
    Tap(kOnRight);
    // The press sound comes with the touch's start. At its end "Toggled" is posted before the
    // release sound, with 0 for the right side.
    EXPECT_EQ(m_world.m_log, (Log{kPress, "Toggled(\"\", 0, 0, null)", kRelease}));
    EXPECT_FALSE(toggle->m_leftOn);
    EXPECT_EQ(Looks(*toggle), kRightChosen);
    // Index 1 is the second sprite drawn, the right half's, whose left edge is at 160.
    const test::ViewportCall* right = m_world.m_vp.Find("DrawSprite", 1);
    ASSERT_TRUE(right);
    EXPECT_EQ(right->args[0], 160.0);
    EXPECT_EQ(right->args[1], 184.0);
}

TEST_F(ToggleButtonTest, LeftHalfPressedPostsOne)
{
    auto toggle = MakeToggle();
    // Starts on the right, so the tap has a choice to change and the event's 1 stands for the left
    // side.
    toggle->m_leftOn = false;
    Tap(kOnLeft);
    EXPECT_EQ(m_world.m_log, (Log{kPress, "Toggled(\"\", 1, 0, null)", kRelease}));
    EXPECT_TRUE(toggle->m_leftOn);
    EXPECT_EQ(Looks(*toggle), kLeftChosen);
}

TEST_F(ToggleButtonTest, PressingTheChosenSidePostsAgain)
{
    auto toggle = MakeToggle();
    Tap(kOnLeft);
    Tap(kOnLeft);
    // A press on the side already chosen still counts as completed, so listeners must expect the
    // same value twice in a row.
    EXPECT_EQ(m_toggled.Count(), 2);
    EXPECT_EQ(m_toggled.Last(), 1);
    Tap(kOnRight);
    Tap(kOnRight);
    EXPECT_EQ(m_toggled.Count(), 4);
    EXPECT_EQ(m_toggled.Last(), 0);
}

TEST_F(ToggleButtonTest, WritingTheChoiceDirectlyPostsNothing)
{
    auto toggle = MakeToggle();
    // The images follow m_leftOn at each draw, so a direct write is enough to change the look,
    // with no sound and no event.
    toggle->m_leftOn = false;
    EXPECT_EQ(Looks(*toggle), kRightChosen);
    toggle->m_leftOn = true;
    EXPECT_EQ(Looks(*toggle), kLeftChosen);
    EXPECT_EQ(m_toggled.Count(), 0);
    EXPECT_TRUE(m_world.m_log.empty());
}

TEST_F(ToggleButtonTest, ChoiceWrittenBeforeInitShowsAtTheFirstDraw)
{
    auto toggle = std::make_shared<CToggleButton>("Normal", "Hard");
    m_world.Root().AddWindow(toggle);
    toggle->SetBounds(40, 184, 240, 32);
    // Init must not put the choice back to its default of left; the first draw shows what was
    // written here.
    toggle->m_leftOn = false;
    toggle->Init();
    EXPECT_EQ(Looks(*toggle), kRightChosen);
}

TEST_F(ToggleButtonTest, HeldFingerOnTheUnchosenHalfIsNotDrawnPressed)
{
    auto toggle = MakeToggle();
    EXPECT_TRUE(m_world.Root().OnTouchStart(kOnRight));
    // The look depends on the choice and not on the finger, and the choice changes when the touch
    // ends on the same half.
    EXPECT_EQ(Looks(*toggle), kLeftChosen);
    EXPECT_TRUE(m_world.Root().OnTouchEnd(kOnRight));
    EXPECT_EQ(Looks(*toggle), kRightChosen);
}

TEST_F(ToggleButtonTest, PressStartedOnOneHalfAndEndedOnTheOtherPostsNothing)
{
    auto toggle = MakeToggle();
    EXPECT_TRUE(m_world.Root().OnTouchStart(kOnRight));
    // Once the finger has left the half it started on, neither the move nor the end is taken by a
    // window. The release sound still plays, but the choice stays.
    EXPECT_FALSE(m_world.Root().OnTouchMove(kOnLeft));
    EXPECT_FALSE(m_world.Root().OnTouchEnd(kOnLeft));
    EXPECT_EQ(m_world.m_log, (Log{kPress, kRelease}));
    EXPECT_TRUE(toggle->m_leftOn);
}

TEST_F(ToggleButtonTest, LabelsDrawInPlaceAndRiseOnlyWhenRestyled)
{
    auto toggle = MakeToggle();
    // The offset is 0 after Init, so labels keep still until a screen sets one, as here with 2
    // upwards.
    toggle->m_leftButton->SetTextPressedOffset(CPoint2D(0, -2));
    toggle->m_rightButton->SetTextPressedOffset(CPoint2D(0, -2));
    m_world.m_fonts.Clear();
    Looks(*toggle);
    const auto& draws = m_world.m_fonts.Draws();
    // Each label gives a black copy and then the white text, so entries 1 and 3 are the main
    // texts.
    ASSERT_EQ(draws.size(), 4u);
    EXPECT_EQ(draws[1].text, "On");
    // The chosen half counts as pressed and its label rises from 187 to 185, while the other stays
    // at 187.
    ExpectRect(draws[1].rect, 40, 185, 120, 32);
    EXPECT_EQ(draws[3].text, "Off");
    ExpectRect(draws[3].rect, 160, 187, 120, 32);
}

TEST_F(ToggleButtonTest, DeInitTakesTheHalvesOff)
{
    auto toggle = MakeToggle();
    std::shared_ptr<CButton> left = toggle->m_leftButton;
    EXPECT_TRUE(toggle->DeInit());
    EXPECT_TRUE(toggle->m_children.empty());
    // The pointer to the half remains after DeInit; only its place among the children is gone, so
    // it gets no more touches. A second DeInit still succeeds.
    EXPECT_EQ(toggle->m_leftButton, left);
    EXPECT_FALSE(m_world.Root().OnTouchStart(kOnLeft));
    EXPECT_TRUE(toggle->DeInit());
}

TEST_F(ToggleButtonTest, SecondInitRebuildsRatherThanAddingMore)
{
    auto toggle = MakeToggle();
    // Holding the first half keeps its address in use, so the new one is sure to differ.
    std::shared_ptr<CButton> firstLeft = toggle->m_leftButton;
    toggle->Init();
    EXPECT_EQ(toggle->m_children.size(), 2u);
    EXPECT_NE(toggle->m_leftButton, firstLeft);
    Tap(kOnRight);
    // One tap gives one event: the halves from the first Init no longer take part.
    EXPECT_EQ(m_toggled.Count(), 1);
}

}  // namespace
