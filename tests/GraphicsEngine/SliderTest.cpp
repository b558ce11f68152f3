// Sliders: the thumb's geometry, drags, SetSliderPos and the whole
// percentages it reports, and the guards against bad geometry and values.
#include <gtest/gtest.h>

#include "Utility/Logging.h"
#include "support/TestSupport.h"

#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include "GraphicsEngine/Slider.h"
#include "GraphicsEngine/Sprite.h"
#include "support/EventRecorder.h"
#include "support/WidgetWorld.h"

namespace {

using Log = std::vector<std::string>;

// The margin is taken off both ends of the width and bounds the travel of the thumb's centre, not
// of its edges.
struct Geometry
{
    float x, y, w, h, margin;
};

// The options screen's tilt slider.
const Geometry kOptions = {40, 110, 240, 32, 14};

class SliderTest : public testing::Test
{
protected:
    // Bounds, margin and listener are in place before Init, which creates the track and thumb
    // images. The slider joins the root window so that touches and draws can also be sent through
    // the tree.
    std::shared_ptr<CSlider> MakeSlider(const Geometry& g = kOptions)
    {
        auto slider = std::make_shared<CSlider>();
        m_world.Root().AddWindow(slider);
        slider->SetBounds(g.x, g.y, g.w, g.h);
        slider->m_margin = g.margin;
        m_moved.Listen(*slider);
        EXPECT_TRUE(slider->Init());
        return slider;
    }

    // Needs a slider that has been through Init, as there is no thumb sprite before that.
    static float ThumbCentre(const CSlider& slider)
    {
        return slider.m_thumbSprite->m_bounds.m_x + slider.m_thumbSprite->m_bounds.m_width / 2.0f;
    }

    test::WidgetWorld m_world;
    // Writes into the world's log, so it has to be declared after m_world: members are initialised
    // in order of declaration.
    test::EventRecorder m_moved{m_world.m_log, "SliderMoved"};
};

TEST_F(SliderTest, Defaults)
{
    CSlider slider;
    EXPECT_FALSE(slider.m_trackSprite);
    EXPECT_FALSE(slider.m_thumbSprite);
    EXPECT_EQ(slider.m_margin, 0.0f);
    EXPECT_EQ(slider.m_trackImage, "MenuButtonPressed.png");
    EXPECT_EQ(slider.m_thumbImage, "MenuButtonNormal.png");
    EXPECT_FALSE(slider.m_dragging);
}

// The thumb is nine tenths of the track's height, 32 * 0.9 = 28.8, and centred on it, so its top
// is 110 + (32 - 28.8) / 2 = 111.6. Init leaves it at the track's left edge and posts no event.
TEST_F(SliderTest, TrackAndThumbGeometry)
{
    auto slider = MakeSlider();
    ASSERT_TRUE(slider->m_trackSprite);
    ASSERT_TRUE(slider->m_thumbSprite);
    const CRectangle& track = slider->m_trackSprite->m_bounds;
    EXPECT_EQ(track.m_x, 40.0f);
    EXPECT_EQ(track.m_y, 110.0f);
    EXPECT_EQ(track.m_width, 240.0f);
    EXPECT_EQ(track.m_height, 32.0f);
    const CRectangle& thumb = slider->m_thumbSprite->m_bounds;
    EXPECT_EQ(thumb.m_x, 40.0f);
    EXPECT_FLOAT_EQ(thumb.m_y, 111.6f);
    EXPECT_EQ(thumb.m_width, 16.0f);
    EXPECT_FLOAT_EQ(thumb.m_height, 28.8f);
    EXPECT_EQ(slider->m_trackSprite->m_texture->GetName(), "MenuButtonPressed.png");
    EXPECT_EQ(slider->m_thumbSprite->m_texture->GetName(), "MenuButtonNormal.png");
    // The images are not part of the window tree, so the slider has to draw them itself.
    EXPECT_FALSE(slider->m_thumbSprite->GetParent());
    EXPECT_TRUE(slider->m_children.empty());
    EXPECT_TRUE(m_world.m_log.empty());

    // The centre ranges over 54..266.
    EXPECT_TRUE(slider->OnTouchStart(CPoint2D(40, 120)));
    // The margin of 14 puts the first stop at 40 + 14 = 54 and the last at 280 - 14 = 266. A
    // finger at 40 is pulled in to 54, one at 279 back to 266.
    EXPECT_EQ(ThumbCentre(*slider), 54.0f);
    slider->OnTouchMove(CPoint2D(279, 120));
    EXPECT_EQ(ThumbCentre(*slider), 266.0f);
    EXPECT_FLOAT_EQ(slider->m_thumbSprite->m_bounds.m_y, 111.6f);
}

TEST_F(SliderTest, DrawsTrackThenThumb)
{
    auto slider = MakeSlider();
    slider->SetSliderPos(0.5f);
    m_world.m_vp.ClearLog();
    m_world.Root().Draw(&m_world.m_vp);
    EXPECT_EQ(m_world.DrawnImages(), (Log{"MenuButtonPressed.png", "MenuButtonNormal.png"}));
    // Half of the travel of 212 puts the centre at 54 + 106 = 160. The sprite is drawn from its
    // left edge, half of 16 further left, at 152.
    EXPECT_EQ(m_world.m_vp.Find("DrawSprite", 1)->args[0], 152.0);
}

TEST_F(SliderTest, SetSliderPosPostsWholePercentages)
{
    struct Row
    {
        float position;
        int posted;
        float centre;
    };
    // The percentage is cut off, not rounded, while the thumb keeps the exact position: 0.537
    // posts 53, but the centre is 54 + 0.537 * 212 = 167.844.
    for (const Row& row : {Row{0.0f, 0, 54}, Row{0.5f, 50, 160}, Row{0.537f, 53, 167.844f}, Row{1.0f, 100, 266}}) {
        SCOPED_TRACE(row.position);
        auto slider = MakeSlider();
        m_world.m_log.clear();
        slider->SetSliderPos(row.position);
        EXPECT_EQ(m_world.m_log, (Log{"SliderMoved(\"\", " + std::to_string(row.posted) + ", 0, null)"}));
        EXPECT_FLOAT_EQ(ThumbCentre(*slider), row.centre);
        // Takes the slider out of the root so that the next row starts with a single one.
        m_world.Root().RemoveWindow(slider);
    }
}

TEST_F(SliderTest, PrintsBothLines)
{
    auto slider = MakeSlider();
    testing::internal::CaptureStdout();
    // Setting a position prints both its own line and the sending line. A touch goes straight to
    // sending, so it prints only the second.
    slider->SetSliderPos(0.5f);
    std::string out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "SetSliderPos 0.50\nSending slider pos 0.50\n");

    testing::internal::CaptureStdout();
    slider->OnTouchStart(CPoint2D(54, 120));
    out = testing::internal::GetCapturedStdout();
    EXPECT_EQ(out, "Sending slider pos 0.00\n");
}

// A position set to whole hundredths reads back unchanged, for the options
// screen's geometry and others.
TEST_F(SliderTest, EveryWholeHundredthRoundTrips)
{
    const Geometry geometries[] = {kOptions, {0, 0, 320, 40, 0}, {10, 300, 100, 20, 5}, {60, 200, 200, 32, 8}};
    for (const Geometry& g : geometries) {
        SCOPED_TRACE(testing::Message() << "slider " << g.x << " " << g.y << " " << g.w << " " << g.h << " m "
                                        << g.margin);
        auto slider = MakeSlider(g);
        // The position goes to pixels and back, which can leave it a hair under the whole
        // hundredth. Plain truncation would then report k - 1. The sliders have different travels,
        // since each rounds differently.
        for (int k = 0; k <= 100; ++k) {
            slider->SetSliderPos(static_cast<float>(k) / 100.0f);
            EXPECT_EQ(m_moved.Last(), k) << "k = " << k;
        }
        m_world.Root().RemoveWindow(slider);
    }
}

TEST_F(SliderTest, OwnerSubscribedFirstGetsItsOwnValueBack)
{
    auto slider = MakeSlider();
    float sensitivity = 0.1f;
    // The owner stores the reported percentage and passes it back in on the next visit. If even
    // one round lost a hundredth, the value would creep down from 0.1 with every visit.
    m_moved.m_then = [&](int first) { sensitivity = static_cast<float>(first) / 100.0f; };
    for (int visit = 0; visit < 5; ++visit)
        slider->SetSliderPos(sensitivity);
    // Exact equality holds because 10 / 100.0f rounds to the same float as 0.1f.
    EXPECT_EQ(sensitivity, 0.1f);
    EXPECT_EQ(m_moved.Count(), 5);
}

TEST_F(SliderTest, DragsPastEitherEndStopAtTheEnds)
{
    auto slider = MakeSlider();
    // Pressing consumes the touch and posts at once: (160 - 54) / 212 is one half, so 50.
    EXPECT_TRUE(slider->OnTouchStart(CPoint2D(160, 120)));
    EXPECT_EQ(m_moved.Last(), 50);
    EXPECT_FALSE(slider->OnTouchMove(CPoint2D(-500, 120)));
    EXPECT_EQ(m_moved.Last(), 0);
    EXPECT_EQ(ThumbCentre(*slider), 54.0f);
    EXPECT_FALSE(slider->OnTouchMove(CPoint2D(900, 120)));
    EXPECT_EQ(m_moved.Last(), 100);
    EXPECT_EQ(ThumbCentre(*slider), 266.0f);
    EXPECT_FALSE(slider->OnTouchEnd(CPoint2D(900, 120)));
    // Only the press and the two moves posted. Lifting the finger ends the drag without another
    // event.
    EXPECT_EQ(m_moved.Count(), 3);
}

TEST_F(SliderTest, MovesKeepDraggingAnywhereAndNeverConsume)
{
    auto slider = MakeSlider();
    // Height 111 is above the thumb's top at 111.6 but inside the slider's bounds, so a press
    // anywhere on the track starts a drag.
    EXPECT_TRUE(m_world.Root().OnTouchStart(CPoint2D(100, 111)));
    EXPECT_TRUE(slider->m_dragging);
    // Far below the slider, still dragging.
    EXPECT_FALSE(m_world.Root().OnTouchMove(CPoint2D(160, 400)));
    // Only the finger's x matters during a drag, so a height of 400 still gives 50.
    EXPECT_EQ(m_moved.Last(), 50);
    EXPECT_FALSE(m_world.Root().OnTouchEnd(CPoint2D(160, 400)));
    EXPECT_FALSE(slider->m_dragging);
    EXPECT_FALSE(m_world.Root().OnTouchMove(CPoint2D(200, 120)));
    // The press and one move. The move after the release finds m_dragging false and posts nothing.
    EXPECT_EQ(m_moved.Count(), 2);
}

TEST_F(SliderTest, TouchStartedOutsideNeverDrags)
{
    auto slider = MakeSlider();
    slider->SetSliderPos(0.25f);
    const float centre = ThumbCentre(*slider);
    // The position set above posted an event of its own, which must not count against the touches
    // below.
    m_world.m_log.clear();
    // Right and bottom edges are outside.
    for (const CPoint2D& start : {CPoint2D(10, 10), CPoint2D(280, 120), CPoint2D(100, 142), CPoint2D(39.9f, 120)}) {
        // The slider covers x from 40 up to but not including 280, and y from 110 up to 142. A
        // press outside leaves m_dragging false, so the later moves across the track do nothing.
        EXPECT_FALSE(m_world.Root().OnTouchStart(start));
        EXPECT_FALSE(m_world.Root().OnTouchMove(CPoint2D(160, 120)));
        EXPECT_FALSE(m_world.Root().OnTouchMove(CPoint2D(270, 120)));
        EXPECT_FALSE(m_world.Root().OnTouchEnd(CPoint2D(160, 120)));
    }
    EXPECT_TRUE(m_world.m_log.empty());
    EXPECT_EQ(ThumbCentre(*slider), centre);
}

// The whole-hundredth nudge changes a drag's report only within a hair of a
// step: everywhere else it is the plain truncation of the position.
TEST_F(SliderTest, NudgeOnlyMovesDragsRightAtAStep)
{
    auto slider = MakeSlider();
    EXPECT_TRUE(slider->OnTouchStart(CPoint2D(54, 120)));
    int changed = 0;
    std::vector<float> wrong;  // fingers whose report moved away from a step
    testing::internal::CaptureStdout();  // a line per move
    for (int i = 0; i < 24000; ++i) {
        // Steps of 0.009 run from 50, before the first stop, to just under 266, so the sweep
        // includes clamped positions and each percentage boundary short of 100.
        const float fingerX = 50.0f + static_cast<float>(i) * 0.009f;
        slider->OnTouchMove(CPoint2D(fingerX, 120));
        // Follows the slider's arithmetic: finger to left edge, limited to 46..258, then back
        // through the centre to a fraction of 212. The order of operations matters, since the
        // comparison turns on rounding in the last bits.
        float left = fingerX - 8.0f;
        left = left >= 46.0f ? left : 46.0f;
        left = left <= 258.0f ? left : 258.0f;
        const float position = (left + 8.0f - 14.0f - 40.0f) / 212.0f;
        const int plain = static_cast<int>(position * 100.0f);
        if (m_moved.Last() == plain)
            continue;
        ++changed;
        // One percent is 212 / 100 = 2.12 pixels, so the step to 50 lies at 54 + 2.12 * 50 = 160.
        // A report that differs from plain truncation must be exactly one higher, with the finger
        // within 0.0002 of that step.
        const float step = 54.0f + 2.12f * static_cast<float>(m_moved.Last());
        if (m_moved.Last() != plain + 1 || !(std::fabs(fingerX - step) < 0.0002f))
            wrong.push_back(fingerX);
    }
    testing::internal::GetCapturedStdout();
    EXPECT_TRUE(wrong.empty()) << wrong.size() << " fingers, the first at " << (wrong.empty() ? 0.0f : wrong[0]);
    EXPECT_LE(changed, 24);
    // One event for the press and one for each of the 24000 moves, even where the percentage did
    // not change.
    EXPECT_EQ(m_moved.Count(), 24001);
}

// ---- Guards ----

TEST_F(SliderTest, SetSliderPosBeforeInitLogsAnErrorAndPostsNothing)
{
    auto slider = std::make_shared<CSlider>();
    slider->SetBounds(40, 110, 240, 32);
    m_moved.Listen(*slider);
    test::LogCapture console;
    Logging::filter = 3;
    slider->SetSliderPos(0.5f);
    EXPECT_TRUE(console.Contains("CSlider::SetSliderPos called before Init\n"));
    EXPECT_EQ(m_moved.Count(), 0);

    // A touch on a slider without a thumb starts nothing either.
    EXPECT_TRUE(slider->OnTouchStart(CPoint2D(100, 120)));
    // The press lies within the bounds and is still consumed, but with no thumb to move it is only
    // logged.
    EXPECT_TRUE(console.Contains("no thumb"));
    EXPECT_EQ(m_moved.Count(), 0);
}

// The travel is the width less two margins: 20 - 28 = -8 and 28 - 28 = 0. Dividing by either would
// give a negative or undefined position, so 0 is reported instead.
TEST_F(SliderTest, NoTravelLeftGivesPositionZero)
{
    // Track 20 wide with margins of 14, and exactly no travel.
    for (const Geometry& g : {Geometry{40, 110, 20, 32, 14}, Geometry{40, 110, 28, 32, 14}}) {
        SCOPED_TRACE(g.w);
        auto slider = MakeSlider(g);
        for (float f : {0.0f, 0.7f, 1.0f}) {
            slider->SetSliderPos(f);
            EXPECT_EQ(m_moved.Last(), 0);
        }
        EXPECT_TRUE(slider->OnTouchStart(CPoint2D(45, 120)));
        EXPECT_EQ(m_moved.Last(), 0);
        // The thumb's place must stay a real number too, since a NaN would be passed on when
        // drawing.
        EXPECT_TRUE(std::isfinite(slider->m_thumbSprite->m_bounds.m_x));
        m_world.Root().RemoveWindow(slider);
    }
}

TEST_F(SliderTest, NonFiniteValuesCountAsZero)
{
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    auto slider = MakeSlider();
    for (float f : {nan, inf, -inf}) {
        // Moves the thumb away first, so the 0 that follows cannot be left over from before.
        slider->SetSliderPos(0.5f);
        slider->SetSliderPos(f);
        EXPECT_EQ(m_moved.Last(), 0) << f;
        EXPECT_EQ(ThumbCentre(*slider), 54.0f) << f;
    }
    // Far outside 0..1 is clamped to the ends.
    slider->SetSliderPos(1e30f);
    EXPECT_EQ(m_moved.Last(), 100);
    slider->SetSliderPos(-1e30f);
    EXPECT_EQ(m_moved.Last(), 0);

    // A finger at NaN is never inside, and a drag to NaN goes to the start.
    EXPECT_FALSE(slider->OnTouchStart(CPoint2D(nan, nan)));
    // Comparisons with NaN are false, so the press before this one fell outside. A real press is
    // needed to have a drag that can then run into NaN.
    EXPECT_TRUE(slider->OnTouchStart(CPoint2D(160, 120)));
    EXPECT_EQ(m_moved.Last(), 50);
    slider->OnTouchMove(CPoint2D(nan, 120));
    EXPECT_EQ(m_moved.Last(), 0);
    EXPECT_EQ(ThumbCentre(*slider), 54.0f);
}

// An infinite width makes the travel infinite, and infinity over infinity is NaN. Converting that
// to an integer is undefined in C++, so the slider has to settle on 0 first.
TEST_F(SliderTest, NonFiniteBoundsPostZero)
{
    auto slider = MakeSlider(Geometry{0, 0, std::numeric_limits<float>::infinity(), 32, 14});
    slider->SetSliderPos(0.5f);
    EXPECT_EQ(m_moved.Last(), 0);
}

// Both images survive DeInit, so the position can still be set without another Init.
TEST_F(SliderTest, DeInitKeepsTheImages)
{
    auto slider = MakeSlider();
    EXPECT_TRUE(slider->DeInit());
    EXPECT_TRUE(slider->m_thumbSprite);
    slider->SetSliderPos(1.0f);
    EXPECT_EQ(m_moved.Last(), 100);
}

// Init creates its images through the factory by the name "Sprite", and without that class it ends
// the process. The threadsafe style runs the death check in a freshly started copy of the test
// program.
TEST(SliderDeathTest, ImagesNeedTheSpriteClass)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    test::FactoryGuard emptyFactory;
    auto slider = std::make_shared<CSlider>();
    EXPECT_DEATH(slider->Init(), "No class registered as \"Sprite\"");
}

}  // namespace
