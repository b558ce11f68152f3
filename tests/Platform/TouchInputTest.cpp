/*
 * Builds SDL mouse and finger events by hand, feeds them to a TouchInput and checks the touches
 * that reach the engine. The fixture joins the chain: TouchInput drives a GLView, the view posts
 * to a ListeningEngine, and the engine's handlers copy what they get into a list the tests read.
 * All sends in one test go through the same TouchInput, so whether a touch is held carries over
 * from one event to the next and the order of the sends matters.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "GameEngine/GameEngine.h"
#include "IPhoneGraphicsEngine/GLView.h"
#include "Platform/Clock.h"
#include "Platform/TouchInput.h"

namespace {

struct Posted
{
    // The name comes from the handler that ran, so it shows which subscription the event arrived
    // through.
    std::string event;
    TouchInfo info;
};

// An engine that only listens: every touch event it is sent, in order.
class ListeningEngine : public CGameEngine
{
public:
    ListeningEngine()
    {
        Subscribe("TouchStart", MakeDelegate<&ListeningEngine::OnStart>(this));
        Subscribe("TouchMove", MakeDelegate<&ListeningEngine::OnMove>(this));
        Subscribe("TouchEnd", MakeDelegate<&ListeningEngine::OnEnd>(this));
    }
    void OnStart(const std::string&, int, int, void* data) { Record("TouchStart", data); }
    void OnMove(const std::string&, int, int, void* data) { Record("TouchMove", data); }
    void OnEnd(const std::string&, int, int, void* data) { Record("TouchEnd", data); }

    std::vector<Posted> posted;

private:
    // The pointer is taken to be a TouchInfo for all three events. The value is copied, so a
    // record does not depend on how long the sender keeps its own.
    void Record(const char* event, void* data) { posted.push_back({event, *static_cast<TouchInfo*>(data)}); }
};

// SDL's click count is what the tests expect back as the tap count. Passing SDL_TOUCH_MOUSEID as
// which marks the event as one SDL made up from a finger.
SDL_Event MouseButton(Uint32 type, int x, int y, Uint8 clicks, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0)
{
    SDL_Event event{};
    event.type = type;
    event.button.x = x;
    event.button.y = y;
    event.button.clicks = clicks;
    event.button.button = button;
    event.button.which = which;
    return event;
}

SDL_Event MouseMotion(int x, int y, Uint32 which = 0)
{
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.x = x;
    event.motion.y = y;
    event.motion.which = which;
    return event;
}

// SDL gives finger positions as fractions of the window, 0 to 1, not as pixels.
SDL_Event Finger(Uint32 type, float x, float y)
{
    SDL_Event event{};
    event.type = type;
    event.tfinger.x = x;
    event.tfinger.y = y;
    return event;
}

// A view without a surface at window scale 2, connected to the engine.
class TouchTest : public testing::Test
{
protected:
    TouchTest() : view(clock)
    {
        // The fraction is there to test the conversion: ExpectTouch wants 7, so rounding to the
        // nearest second would give 8 and fail.
        clock.Set(7.75);
        view.initWithViewport(nullptr, nullptr, &engine, nullptr);
        // At scale 2 a mouse position in the window is halved on its way to the view.
        touches.SetView(&view, 2);
    }

    // Sends one event; returns what it posted and printed.
    std::vector<Posted> Send(const SDL_Event& event, std::string* printed = nullptr)
    {
        // Without this, the result would also hold what earlier sends posted.
        engine.posted.clear();
        testing::internal::CaptureStdout();
        // HandleEvent has to return true even for the events that post nothing.
        EXPECT_TRUE(touches.HandleEvent(event));
        // Buffered output must be pushed out before the capture is read, or the printed line could
        // be missed.
        std::fflush(stdout);
        const std::string out = testing::internal::GetCapturedStdout();
        if (printed)
            *printed = out;
        return engine.posted;
    }

    // The clock comes before the view because the view's constructor takes it, and members are
    // built in the order they are declared.
    Platform::ManualClock clock;
    ListeningEngine engine;
    GLView view;
    Platform::TouchInput touches;
};

// The phases the callers pass are 0 for a start, 1 for a move and 3 for an end.
void ExpectTouch(const Posted& p, const char* event, float x, float y, int taps, int phase)
{
    EXPECT_EQ(p.event, event);
    EXPECT_FLOAT_EQ(p.info.m_point.m_x, x) << event;
    EXPECT_FLOAT_EQ(p.info.m_point.m_y, y) << event;
    EXPECT_EQ(p.info.m_tapCount, taps) << event;
    EXPECT_EQ(p.info.m_timestamp, 7) << event;
    EXPECT_EQ(p.info.m_phase, phase) << event;
}

}  // namespace

TEST_F(TouchTest, MouseAtScaleTwo)
{
    std::string printed;
    auto posted = Send(MouseButton(SDL_MOUSEBUTTONDOWN, 0, 0, 1), &printed);
    ASSERT_EQ(posted.size(), 1u);
    ExpectTouch(posted[0], "TouchStart", 0.0f, 0.0f, 1, 0);
    EXPECT_EQ(printed, "Touch: (0.00,0.00) 1 7 0\n");

    // The far corner of a 640 by 960 window: 639 / 2 = 319.5 and 959 / 2 = 479.5, so the half must
    // survive the scaling.
    posted = Send(MouseMotion(639, 959), &printed);
    ASSERT_EQ(posted.size(), 1u);
    ExpectTouch(posted[0], "TouchMove", 319.5f, 479.5f, 1, 1);
    EXPECT_EQ(printed, "") << "only a beginning touch prints";

    // The end carries the release's own click count, 2, not the 1 of the press.
    posted = Send(MouseButton(SDL_MOUSEBUTTONUP, 320, 480, 2), &printed);
    ASSERT_EQ(posted.size(), 1u);
    ExpectTouch(posted[0], "TouchEnd", 160.0f, 240.0f, 2, 3);
    EXPECT_EQ(printed, "");
}

TEST_F(TouchTest, EventsThatAreNotTouches)
{
    struct Row
    {
        const char* what;
        SDL_Event event;
    } rows[] = {
        {"move with no button held", MouseMotion(10, 10)},
        {"right button down", MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, 1, SDL_BUTTON_RIGHT)},
        {"right button up", MouseButton(SDL_MOUSEBUTTONUP, 10, 10, 1, SDL_BUTTON_RIGHT)},
        {"mouse copy of a touch", MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, 1, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)},
        {"up with nothing down", MouseButton(SDL_MOUSEBUTTONUP, 10, 10, 1)},
        {"finger up with nothing down", Finger(SDL_FINGERUP, 0.5f, 0.5f)},
    };
    // The rows share one TouchInput, so a row that wrongly began a touch would also upset the
    // later releases.
    for (const Row& row : rows)
        EXPECT_TRUE(Send(row.event).empty()) << row.what;

    // With a real press held, a move would normally post; the touch mouse id is then the one
    // reason for silence.
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, 10, 10, 1));
    EXPECT_TRUE(Send(MouseMotion(20, 20, SDL_TOUCH_MOUSEID)).empty()) << "mouse copy of a finger move";
}

TEST_F(TouchTest, FingersMapOntoTheScreen)
{
    // Fractions scale to a 320 by 480 screen: 0.5 * 320 = 160 and 0.25 * 480 = 120. The window
    // scale of 2 plays no part.
    auto posted = Send(Finger(SDL_FINGERDOWN, 0.5f, 0.25f));
    ASSERT_EQ(posted.size(), 1u);
    ExpectTouch(posted[0], "TouchStart", 160.0f, 120.0f, 1, 0);
    posted = Send(Finger(SDL_FINGERMOTION, 1.0f, 1.0f));
    ASSERT_EQ(posted.size(), 1u);
    ExpectTouch(posted[0], "TouchMove", 320.0f, 480.0f, 1, 1);
    posted = Send(Finger(SDL_FINGERUP, 0.0f, 0.5f));
    ASSERT_EQ(posted.size(), 1u);
    ExpectTouch(posted[0], "TouchEnd", 0.0f, 240.0f, 1, 3);
}

TEST_F(TouchTest, FocusLostWhileHeldEndsAtTheLastPoint)
{
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, 100, 200, 1));
    Send(MouseMotion(300, 400));
    engine.posted.clear();
    touches.Cancel();
    ASSERT_EQ(engine.posted.size(), 1u);
    // The end is placed at the last move, (300, 400) / 2 = (150, 200), not at the press.
    ExpectTouch(engine.posted[0], "TouchEnd", 150.0f, 200.0f, 1, 3);
    EXPECT_FALSE(touches.IsDown());

    EXPECT_TRUE(Send(MouseMotion(310, 410)).empty()) << "the button is still down, the touch is not";
    EXPECT_TRUE(Send(MouseButton(SDL_MOUSEBUTTONUP, 320, 420, 1)).empty()) << "the later release";
    engine.posted.clear();
    touches.Cancel();
    EXPECT_TRUE(engine.posted.empty()) << "nothing held, nothing to end";
}

TEST_F(TouchTest, AMoveKeepsItsPressTapCount)
{
    Send(MouseButton(SDL_MOUSEBUTTONDOWN, 2, 2, 3));
    auto posted = Send(MouseMotion(4, 4));
    ASSERT_EQ(posted.size(), 1u);
    // The motion event has no click count of its own, so the 3 must have been kept from the press.
    EXPECT_EQ(posted[0].info.m_tapCount, 3);
}

TEST_F(TouchTest, NoEngineNoPost)
{
    // The engine is taken away for the press and put back for the release, which can post an end
    // only if the press was remembered.
    view.engine = nullptr;
    EXPECT_TRUE(Send(MouseButton(SDL_MOUSEBUTTONDOWN, 2, 2, 1)).empty());
    view.engine = &engine;
    EXPECT_EQ(Send(MouseButton(SDL_MOUSEBUTTONUP, 2, 2, 1)).size(), 1u) << "the touch itself was tracked";
}

TEST_F(TouchTest, TimestampsStayInsideInt)
{
    // A double this large has no int value, and converting it directly is undefined in C++, so the
    // time has to be limited first.
    clock.Set(1e300);
    auto posted = Send(MouseButton(SDL_MOUSEBUTTONDOWN, 2, 2, 1));
    ASSERT_EQ(posted.size(), 1u);
    EXPECT_EQ(posted[0].info.m_timestamp, INT_MAX);
}
