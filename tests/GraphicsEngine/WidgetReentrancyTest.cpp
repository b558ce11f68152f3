// Handlers that take a widget off the screen and drop its only owner from
// inside the widget's own event: the widget lives until its call returns.
// Each row calls the widget the way its owner or the window tree does, with
// nothing else holding it, so a widget that died early shows up under ASan.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "GraphicsEngine/Button.h"
#include "GraphicsEngine/MessageBox.h"
#include "GraphicsEngine/Slider.h"
#include "GraphicsEngine/ToggleButton.h"
#include "support/EventRecorder.h"
#include "support/WidgetWorld.h"

namespace {

using Log = std::vector<std::string>;

// Both sounds and the posted events end up in the same log, so an expected list that mixes them
// also checks their order.
const std::string kPress = "play buttonpress.wav";
const std::string kRelease = "play buttonrelease.wav";

class WidgetReentrancyTest : public testing::Test
{
protected:
    // Takes the widget off the root and resets the owner's pointer.
    template <class W>
    static void Drop(CWindow& root, std::shared_ptr<W>& owned)
    {
        // The removal needs the pointer, so it comes before the reset. With the order reversed the
        // root would be asked to remove an empty pointer and would go on owning the widget. The
        // parameter is a reference so that the test's own variable is cleared, not a copy.
        root.RemoveWindow(owned);
        owned.reset();
    }

    test::WidgetWorld m_world;
};

TEST_F(WidgetReentrancyTest, ButtonDroppedByItsPressedHandler)
{
    // The bounds span x 40 to 280 and y 300 to 350, which puts the touch point (160, 325) at the
    // centre of the button.
    auto button = std::make_shared<CButton>();
    m_world.Root().AddWindow(button);
    button->SetBounds(40, 300, 240, 50);
    button->SetPressedSound("buttonpress.wav");
    button->SetReleasedSound("buttonrelease.wav");
    test::EventRecorder pressed(m_world.m_log, "Pressed");
    pressed.Listen(*button);
    // A second handler after the one that drops the button still runs.
    test::EventRecorder after(m_world.m_log, "Pressed");
    after.Listen(*button);
    pressed.m_then = [&](int) { Drop(m_world.Root(), button); };
    // Watches the button without owning it, so that its release can be checked after the handler
    // has reset the last pointer.
    std::weak_ptr<CButton> weak = button;

    EXPECT_TRUE(button->OnTouchStart(CPoint2D(160, 325)));
    // A raw pointer adds no owner. Once the handler has run, nothing in the test keeps the button
    // alive for the rest of OnTouchEnd.
    CButton* raw = button.get();
    EXPECT_TRUE(raw->OnTouchEnd(CPoint2D(160, 325)));

    // The release sound comes after both handlers, so the button still works on its own state
    // after its owner has let go of it.
    EXPECT_EQ(m_world.m_log, (Log{kPress, "Pressed(\"\", 0, 0, null)", "Pressed(\"\", 0, 0, null)", kRelease}));
    EXPECT_TRUE(weak.expired());
    EXPECT_TRUE(m_world.Root().m_children.empty());
}

TEST_F(WidgetReentrancyTest, ButtonDroppedWhileTheRootRoutesTheTouch)
{
    auto below = std::make_shared<CButton>();
    m_world.Root().AddWindow(below);
    below->SetBounds(0, 0, 320, 480);
    auto button = std::make_shared<CButton>();
    m_world.Root().AddWindow(button);
    button->SetBounds(40, 300, 240, 50);
    button->SetReleasedSound("buttonrelease.wav");
    test::EventRecorder pressed(m_world.m_log, "Pressed");
    pressed.Listen(*button);
    // The handler clears the whole screen, the window below included.
    pressed.m_then = [&](int) {
        // This runs while the root is inside its own OnTouchEnd. Both children lose their list
        // entry and their test pointer here, yet the root still has to return the button's result.
        m_world.Root().DeInit();
        below.reset();
        button.reset();
    };

    EXPECT_TRUE(m_world.Root().OnTouchStart(CPoint2D(160, 325)));
    EXPECT_TRUE(m_world.Root().OnTouchEnd(CPoint2D(160, 325)));
    EXPECT_EQ(m_world.m_log, (Log{"Pressed(\"\", 0, 0, null)", kRelease}));
    EXPECT_TRUE(m_world.Root().m_children.empty());
}

TEST_F(WidgetReentrancyTest, ToggleDroppedByItsToggledHandler)
{
    struct Side
    {
        bool left;
        CPoint2D point;
        const char* posted;
    };
    // The toggle covers x 40 to 280 with its middle at 160: x = 100 falls in the left part and
    // posts 1, x = 200 falls in the right part and posts 0.
    for (const Side& side : {Side{true, CPoint2D(100, 200), "Toggled(\"\", 1, 0, null)"},
                             Side{false, CPoint2D(200, 200), "Toggled(\"\", 0, 0, null)"}}) {
        SCOPED_TRACE(side.left ? "left" : "right");
        // The rows share one fixture and so one log; without the clear the second row would still
        // see the first row's lines.
        m_world.m_log.clear();
        auto toggle = std::make_shared<CToggleButton>("On", "Off");
        m_world.Root().AddWindow(toggle);
        toggle->SetBounds(40, 184, 240, 32);
        toggle->Init();
        test::EventRecorder toggled(m_world.m_log, "Toggled");
        toggled.Listen(*toggle);
        test::EventRecorder after(m_world.m_log, "Toggled");
        after.Listen(*toggle);
        toggled.m_then = [&](int) { Drop(m_world.Root(), toggle); };
        std::weak_ptr<CToggleButton> weak = toggle;
        CButton* half = side.left ? toggle->m_leftButton.get() : toggle->m_rightButton.get();
        // The half belongs to the toggle, so two objects have to outlast the handler: the half
        // whose OnTouchEnd is running and the toggle that posts the event. Both weak pointers must
        // expire once the call is back.
        std::weak_ptr<CWindow> weakHalf = half->weak_from_this();

        // The half is pressed directly, so only the widgets keep themselves.
        EXPECT_TRUE(half->OnTouchStart(side.point));
        EXPECT_TRUE(half->OnTouchEnd(side.point));

        EXPECT_EQ(m_world.m_log, (Log{kPress, side.posted, side.posted, kRelease}));
        EXPECT_TRUE(weak.expired());
        EXPECT_TRUE(weakHalf.expired());
    }
}

TEST_F(WidgetReentrancyTest, SliderDroppedByItsMovedHandler)
{
    auto slider = std::make_shared<CSlider>();
    m_world.Root().AddWindow(slider);
    slider->SetBounds(40, 110, 240, 32);
    slider->m_margin = 14.0f;
    slider->Init();
    test::EventRecorder moved(m_world.m_log, "SliderMoved");
    moved.Listen(*slider);
    test::EventRecorder after(m_world.m_log, "SliderMoved");
    after.Listen(*slider);
    moved.m_then = [&](int) { Drop(m_world.Root(), slider); };
    std::weak_ptr<CSlider> weak = slider;

    // The owner sets the position through its member, as a screen does.
    slider->SetSliderPos(0.5f);

    // The event carries the position in hundredths, so 0.5 arrives as 50. The second recorder
    // hears it after the first has already dropped the slider.
    EXPECT_EQ(m_world.m_log, (Log{"SliderMoved(\"\", 50, 0, null)", "SliderMoved(\"\", 50, 0, null)"}));
    EXPECT_TRUE(weak.expired());
}

TEST_F(WidgetReentrancyTest, SliderDroppedWhileDragged)
{
    auto slider = std::make_shared<CSlider>();
    m_world.Root().AddWindow(slider);
    slider->SetBounds(40, 110, 240, 32);
    slider->Init();
    test::EventRecorder moved(m_world.m_log, "SliderMoved");
    moved.Listen(*slider);
    test::EventRecorder after(m_world.m_log, "SliderMoved");
    after.Listen(*slider);
    std::weak_ptr<CSlider> weak = slider;

    EXPECT_TRUE(slider->OnTouchStart(CPoint2D(160, 120)));
    // Set after the touch start on purpose: an event posted by the start must not drop the slider
    // before the drag begins.
    moved.m_then = [&](int) { Drop(m_world.Root(), slider); };
    CSlider* raw = slider.get();
    EXPECT_FALSE(raw->OnTouchMove(CPoint2D(40, 120)));

    // Two recorders hear two posts, one from the touch start and one from the move, which makes
    // four lines. The move goes to x = 40, the left edge of the slider, hence the final 0.
    EXPECT_EQ(m_world.m_log.size(), 4u);
    EXPECT_EQ(m_world.m_log.back(), "SliderMoved(\"\", 0, 0, null)");
    EXPECT_TRUE(weak.expired());
}

TEST_F(WidgetReentrancyTest, MessageBoxDroppedByItsResponseHandler)
{
    struct Answer
    {
        CPoint2D point;
        const char* posted;
    };
    // The two points differ only in height: y = 325 hits the button that answers 1, y = 405 the
    // one that answers 0.
    for (const Answer& answer : {Answer{CPoint2D(160, 325), "MessageBoxResponse(\"\", 1, 0, null)"},
                                 Answer{CPoint2D(160, 405), "MessageBoxResponse(\"\", 0, 0, null)"}}) {
        SCOPED_TRACE(answer.posted);
        m_world.m_log.clear();
        auto box = std::make_shared<CMessageBox>("Confirm", "Sure?", "Yes", "No");
        box->Create();
        test::EventRecorder response(m_world.m_log, "MessageBoxResponse");
        response.Listen(*box);
        test::EventRecorder after(m_world.m_log, "MessageBoxResponse");
        after.Listen(*box);
        // Unlike Drop, this leaves the root alone. The child list is still expected to be empty at
        // the end, so the box has to take itself off the root when it answers.
        response.m_then = [&](int) { box.reset(); };
        std::weak_ptr<CMessageBox> weak = box;
        std::weak_ptr<CButton> weakYes = box->m_yesButton;
        std::weak_ptr<CButton> weakNo = box->m_noButton;

        // The touch goes through the root, so the box disappears while the root is walking the
        // list that holds it.
        EXPECT_TRUE(m_world.Root().OnTouchStart(answer.point));
        EXPECT_TRUE(m_world.Root().OnTouchEnd(answer.point));

        EXPECT_EQ(m_world.m_log, (Log{kPress, answer.posted, answer.posted, kRelease}));
        EXPECT_TRUE(weak.expired());
        EXPECT_TRUE(weakYes.expired());
        EXPECT_TRUE(weakNo.expired());
        EXPECT_TRUE(m_world.Root().m_children.empty());
    }
}

}  // namespace
