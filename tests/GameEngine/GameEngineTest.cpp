/*
 * Checks the engine's setup, its frame and its passing on of touches. Fakes registered in the
 * factory under the engine's class names write to one log, so that Init and Update can be checked
 * by the exact order of entries. The fixture makes a fresh engine, points the global at it and
 * leaves Init to the tests that need it. Several tests run without Init and thereby show that
 * frames work without a window, viewport or sound. The averages of accelerometer and frame time
 * are checked frame by frame, and the death tests leave out one class at a time.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "Collision/CollisionWorld.h"
#include "GameEngine/GameEngine.h"
#include "GameEngine/GameState.h"
#include "GraphicsEngine/Camera.h"
#include "GraphicsEngine/SceneNode.h"
#include "GraphicsEngine/Viewport.h"
#include "GraphicsEngine/Window.h"
#include "SoundEngine/SoundManager.h"
#include "Utility/Factory.h"
#include "Utility/Paths.h"
#include "support/TestSupport.h"

namespace {

using Log = std::vector<std::string>;

// Cuts the fractions off, so tests should use whole coordinates.
std::string Point(const CPoint2D& p) { return std::to_string(int(p.m_x)) + "," + std::to_string(int(p.m_y)); }

// Stand-ins for the engine's objects that log what the engine asks of them.
class FakeWindow : public CWindow
{
public:
    explicit FakeWindow(Log& log) : m_log(log) {}
    // Consumes every touch: the publisher's other subscribers must still run.
    bool OnTouchStart(const CPoint2D& p) override { return Note("window.start " + Point(p)); }
    bool OnTouchMove(const CPoint2D& p) override { return Note("window.move " + Point(p)); }
    bool OnTouchEnd(const CPoint2D& p) override { return Note("window.end " + Point(p)); }

private:
    // Shared by the three handlers; true is the answer that marks a touch as consumed.
    bool Note(const std::string& line)
    {
        m_log.push_back(line);
        return true;
    }
    Log& m_log;
};

class FakeViewport : public CViewport
{
public:
    explicit FakeViewport(Log& log) : m_log(log) {}
    bool Init(int x, int y, int width, int height) override
    {
        m_log.push_back("viewport.init " + std::to_string(x) + " " + std::to_string(y) + " " + std::to_string(width) +
                        " " + std::to_string(height));
        // A false result here must not fail the engine's Init, which the tests still expect to
        // return true.
        return false;
    }
    void Update(float dt) override { m_log.push_back("viewport.update " + std::to_string(dt)); }

private:
    Log& m_log;
};

class FakeSceneNode : public CSceneNode
{
public:
    explicit FakeSceneNode(Log& log) : m_log(log) {}
    void Init(const CVector& position, const CVector& size) override
    {
        // Logged before the base call, and the expected "scene.init ROOT" requires the name to be
        // set before Init.
        m_log.push_back("scene.init " + m_name);
        // The real Init still runs, so the node's position and size can be checked afterwards.
        CSceneNode::Init(position, size);
    }

private:
    Log& m_log;
};

// Adds nothing; its type alone shows that the engine took the camera from the factory.
class FakeCamera : public CCamera
{
};

// Shares no interface with the engine's classes, so a name registered with it cannot yield the
// object asked for.
struct Unrelated
{
    virtual ~Unrelated() = default;
};

class FakeSoundManager : public CSoundManager
{
public:
    explicit FakeSoundManager(Log& log) : m_log(log) {}
    void Update(float dt) override { m_log.push_back("sound.update " + std::to_string(dt)); }

private:
    Log& m_log;
};

// Logs its updates and what the engine's accelerometer mean was then.
class WatchingState : public CGameState
{
public:
    WatchingState(const std::string& name, Log& log) : CGameState(name), m_log(log) {}
    bool OnEnter(bool) override
    {
        m_log.push_back(m_name + ".enter");
        // The false results of OnEnter and OnUpdate must not stop the state from becoming current
        // or being updated.
        return false;
    }
    bool OnUpdate(float) override
    {
        m_log.push_back(m_name + ".update");
        // Read through the global, so the fixture must have pointed it at the engine under test.
        seenAccel.push_back(g_pGameEngine->m_accel.m_x);
        // The exchange empties next before the request is made, so the change is asked for once
        // and not again on a later update.
        if (!next.empty())
            m_owner->ChangeGameState(std::exchange(next, ""));
        return false;
    }
    std::vector<float> seenAccel;
    // The state to ask for during the next update; empty means stay.
    std::string next;

private:
    Log& m_log;
};

// A screen's touch handler subscribed after the engine's.
class Screen
{
public:
    // The log is shared with the fake window, which makes the order between the two visible.
    explicit Screen(Log& log) : m_log(log) {}
    void OnTouchStart(const std::string&, int, int, void*) { m_log.push_back("screen.start"); }
    void OnTouchMove(const std::string&, int, int, void*) { m_log.push_back("screen.move"); }
    void OnTouchEnd(const std::string&, int, int, void*) { m_log.push_back("screen.end"); }

private:
    Log& m_log;
};

class GameEngineTest : public testing::Test
{
protected:
    // The engine's own classes first, as at launch, then the fakes over them.
    // A skipped name is taken by a class of another interface.
    void RegisterFakes(const std::string& skip = "")
    {
        // Must come first, because a later registration takes over the name. Called last, it would
        // put the real classes back over the fakes.
        engine.RegisterClasses();
        // The fakes need the log in their constructor, so they are made by a lambda; the camera
        // has no arguments and needs none.
        g_factory.RegisterClass<CWindow, FakeWindow>("Window", [this] { return new FakeWindow(log); });
        g_factory.RegisterClass<CViewport, FakeViewport>("Viewport", [this] { return new FakeViewport(log); });
        g_factory.RegisterClass<CSceneNode, FakeSceneNode>("SceneNode", [this] { return new FakeSceneNode(log); });
        g_factory.RegisterClass<CCamera, FakeCamera>("Camera");
        if (!skip.empty())
            g_factory.RegisterClass<Unrelated>(skip);
    }

    void Frames(int count, float dt = 1.0f / 60.0f)
    {
        for (int i = 0; i < count; ++i)
            engine.Update(dt);
    }

    // Declared first and so destroyed last: the engine and its fakes hold references to it.
    Log log;
    test::FactoryGuard factory;
    test::ScopedGlobal<std::string> dataPath{g_dataPath, FLAK_RESOURCE_DIR};
    test::ScopedGlobal<CSoundManager*> sound{g_soundManager, nullptr};
    CGameEngine engine;
    test::ScopedGlobal<CGameEngine*> running{g_pGameEngine, &engine};
};

}  // namespace

TEST_F(GameEngineTest, ConstructionSetsTheDefaultsAndTouchesNoGlobal)
{
    // The fixture has pointed the global at its own engine, so it is cleared here to show whether
    // the constructor sets it.
    test::ScopedGlobal<CGameEngine*> none(g_pGameEngine, nullptr);
    CGameEngine fresh;
    EXPECT_EQ(g_pGameEngine, nullptr);
    // The classes are registered by RegisterClasses and not by the constructor.
    EXPECT_EQ(g_factory.CreatorCount(), 0u);
    EXPECT_EQ(fresh.m_window, nullptr);
    EXPECT_EQ(fresh.m_viewport, nullptr);
    EXPECT_EQ(fresh.m_scene, nullptr);
    EXPECT_EQ(fresh.m_camera, nullptr);
    EXPECT_EQ(fresh.m_collisionWorld, nullptr);
    EXPECT_EQ(fresh.m_accel.m_x, 0.0f);
    EXPECT_EQ(fresh.m_rawAccel.m_y, 0.0f);
    EXPECT_EQ(fresh.m_accelCenter.m_z, 0.0f);
    EXPECT_EQ(fresh.m_accelIndex, 0);
    EXPECT_EQ(fresh.m_fps, 0.0f);
    EXPECT_EQ(fresh.m_frameIndex, 0);
    for (double t : fresh.m_frameTimes)
        EXPECT_EQ(t, 0.0);
    EXPECT_EQ(fresh.m_timeScale, 1.0f);
    EXPECT_EQ(fresh.CurrentState(), nullptr);
}

TEST_F(GameEngineTest, InitBuildsTheEngineObjects)
{
    RegisterFakes();
    ASSERT_TRUE(engine.Init());
    // The whole log is compared, so the viewport has to be set up before the scene and each of
    // them once.
    EXPECT_EQ(log, (Log{"viewport.init 0 0 320 480", "scene.init ROOT"}));

    ASSERT_NE(std::dynamic_pointer_cast<FakeWindow>(engine.m_window), nullptr);
    EXPECT_EQ(engine.m_window->m_bounds.m_x, 0.0f);
    EXPECT_EQ(engine.m_window->m_bounds.m_y, 0.0f);
    EXPECT_EQ(engine.m_window->m_bounds.m_width, 320.0f);
    EXPECT_EQ(engine.m_window->m_bounds.m_height, 480.0f);

    ASSERT_NE(std::dynamic_pointer_cast<FakeViewport>(engine.m_viewport), nullptr);

    ASSERT_NE(std::dynamic_pointer_cast<FakeSceneNode>(engine.m_scene), nullptr);
    EXPECT_EQ(engine.m_scene->m_name, "ROOT");
    EXPECT_EQ(engine.m_scene->m_position.m_x, 0.0f);
    EXPECT_EQ(engine.m_scene->m_position.m_y, 0.0f);
    EXPECT_EQ(engine.m_scene->m_position.m_z, 0.0f);
    EXPECT_EQ(engine.m_scene->m_size.m_x, 10000.0f);
    EXPECT_EQ(engine.m_scene->m_size.m_y, 10000.0f);
    EXPECT_EQ(engine.m_scene->m_size.m_z, 10000.0f);

    ASSERT_NE(std::dynamic_pointer_cast<FakeCamera>(engine.m_camera), nullptr);
    const CCamera& camera = *engine.m_camera;
    EXPECT_EQ(camera.m_position.m_x, 0.0f);
    EXPECT_EQ(camera.m_position.m_y, 0.0f);
    EXPECT_EQ(camera.m_position.m_z, 0.0f);
    EXPECT_EQ(camera.m_eye.m_x, 0.0f);
    EXPECT_EQ(camera.m_eye.m_y, 0.0f);
    EXPECT_EQ(camera.m_eye.m_z, 0.0f);
    // Eye at the origin and target one unit down the y axis: the camera starts out looking along
    // -y.
    EXPECT_EQ(camera.m_target.m_x, 0.0f);
    EXPECT_EQ(camera.m_target.m_y, -1.0f);
    EXPECT_EQ(camera.m_target.m_z, 0.0f);

    EXPECT_NE(engine.m_collisionWorld, nullptr);
    EXPECT_EQ(engine.SubscriberCount("TouchStart"), 1u);
    EXPECT_EQ(engine.SubscriberCount("TouchMove"), 1u);
    EXPECT_EQ(engine.SubscriberCount("TouchEnd"), 1u);
    EXPECT_FALSE(engine.DeInit());
}

TEST_F(GameEngineTest, RegisterClassesGivesTheGenericClasses)
{
    engine.RegisterClasses();
    EXPECT_NE(g_factory.CreateClass<CWindow>("Window"), nullptr);
    EXPECT_NE(g_factory.CreateClass<CViewport>("Viewport"), nullptr);
    EXPECT_NE(g_factory.CreateClass<CSceneNode>("SceneNode"), nullptr);
}

TEST_F(GameEngineTest, WindowSeesEveryTouchBeforeALaterSubscriber)
{
    RegisterFakes();
    ASSERT_TRUE(engine.Init());
    // Subscribes after Init, in which the engine subscribes its own handlers, so the engine's come
    // first in line.
    Screen screen(log);
    engine.Subscribe("TouchStart", MakeDelegate<&Screen::OnTouchStart>(&screen));
    engine.Subscribe("TouchMove", MakeDelegate<&Screen::OnTouchMove>(&screen));
    engine.Subscribe("TouchEnd", MakeDelegate<&Screen::OnTouchEnd>(&screen));
    log.clear();

    TouchInfo touch;
    touch.m_point = CPoint2D(12, 34);
    touch.m_tapCount = 1;
    engine.PostEvent("TouchStart", "", 0, 0, &touch);
    touch.m_point = CPoint2D(56, 78);
    engine.PostEvent("TouchMove", "", 0, 0, &touch);
    touch.m_point = CPoint2D(90, 12);
    engine.PostEvent("TouchEnd", "", 0, 0, &touch);
    // The window reports every touch as consumed, yet the screen still gets each one; the result
    // does not end the delivery.
    EXPECT_EQ(log, (Log{"window.start 12,34", "screen.start", "window.move 56,78", "screen.move",
                        "window.end 90,12", "screen.end"}));
}

TEST_F(GameEngineTest, TouchWithoutWindowOrDataIsIgnored)
{
    TouchInfo touch;
    touch.m_point = CPoint2D(1, 2);
    // Called directly, since before Init there is neither a window nor a subscription.
    engine.OnTouchStart("", 0, 0, &touch);
    engine.OnTouchMove("", 0, 0, &touch);
    engine.OnTouchEnd("", 0, 0, &touch);
    EXPECT_TRUE(log.empty());

    RegisterFakes();
    ASSERT_TRUE(engine.Init());
    Screen screen(log);
    engine.Subscribe("TouchStart", MakeDelegate<&Screen::OnTouchStart>(&screen));
    log.clear();
    // With no touch record the window is left out, but the event still goes on to the other
    // subscribers.
    engine.PostEvent("TouchStart", "", 0, 0, nullptr);
    engine.PostEvent("TouchMove", "", 0, 0, nullptr);
    engine.PostEvent("TouchEnd", "", 0, 0, nullptr);
    EXPECT_EQ(log, (Log{"screen.start"}));
}

TEST_F(GameEngineTest, AccelerometerMeanOverSevenFrames)
{
    engine.m_rawAccel = CVector(0.5f, -0.25f, 1.0f);
    for (int frame = 1; frame <= 9; ++frame) {
        engine.Update(1.0f / 60.0f);
        // The mean divides by seven from the start, with unfilled places counting as zero. Frame 3
        // therefore gives 1.5 / 7 for a steady 0.5, and from frame 7 on the mean equals the
        // reading.
        const float filled = static_cast<float>(std::min(frame, 7));
        SCOPED_TRACE("frame " + std::to_string(frame));
        // Exact comparison works because sums of up to seven of these readings have no rounding
        // error in a float.
        EXPECT_EQ(engine.m_accel.m_x, filled * 0.5f / 7.0f);
        EXPECT_EQ(engine.m_accel.m_y, filled * -0.25f / 7.0f);
        EXPECT_EQ(engine.m_accel.m_z, filled * 1.0f / 7.0f);
    }
    EXPECT_EQ(engine.m_accel.m_x, 0.5f);
    EXPECT_EQ(engine.m_accel.m_y, -0.25f);
    EXPECT_EQ(engine.m_accel.m_z, 1.0f);

    // Old readings leave the ring one per frame.
    engine.m_rawAccel = CVector();
    engine.Update(1.0f / 60.0f);
    // One zero has replaced one of seven readings of 0.5, so six remain; six more frames push
    // those out as well.
    EXPECT_EQ(engine.m_accel.m_x, 6.0f * 0.5f / 7.0f);
    Frames(6);
    EXPECT_EQ(engine.m_accel.m_x, 0.0f);
}

TEST_F(GameEngineTest, AccelerometerReachesTheReadingExactlyAtTheSeventhFrame)
{
    engine.m_rawAccel = CVector(0.5f, 0.5f, 0.5f);
    Frames(6);
    EXPECT_NE(engine.m_accel.m_x, 0.5f);
    Frames(1);
    EXPECT_EQ(engine.m_accel.m_x, 0.5f);
}

TEST_F(GameEngineTest, FrameRateAveragesTenFrames)
{
    engine.Update(1.0f / 60.0f);
    // The sum of the ten slots is 1/60 s, and 10 divided by that is 600.
    EXPECT_NEAR(engine.m_fps, 600.0f, 0.01f) << "nine empty slots average in";
    Frames(9);
    EXPECT_NEAR(engine.m_fps, 60.0f, 0.001f);
    // Ten frames bring the index round to the first slot.
    EXPECT_EQ(engine.m_frameIndex, 0);
    Frames(5, 1.0f / 30.0f);
    // Five slots of 1/60 s and five of 1/30 s add up to 0.25 s, and 10 / 0.25 is 40.
    EXPECT_NEAR(engine.m_fps, 40.0f, 0.001f);
}

TEST_F(GameEngineTest, StateUpdateSeesTheMeanOfThePreviousFrame)
{
    auto state = std::make_shared<WatchingState>("Playing", log);
    engine.AddGameState(state);
    ASSERT_TRUE(engine.ChangeGameState("Playing"));
    engine.m_rawAccel = CVector(0.5f, 0, 0);
    Frames(3);
    ASSERT_EQ(state->seenAccel.size(), 2u) << "no update in the frame it was entered";
    // Frame 1 only enters the state. The update in frame 2 sees the mean left by frame 1, because
    // the engine works out the new mean after the state update; the third reading is visible only
    // once frame 3 is over.
    EXPECT_EQ(state->seenAccel[0], 0.5f / 7.0f);
    EXPECT_EQ(state->seenAccel[1], 1.0f / 7.0f);
    EXPECT_EQ(engine.m_accel.m_x, 1.5f / 7.0f);
}

TEST_F(GameEngineTest, FrameOrder)
{
    RegisterFakes();
    ASSERT_TRUE(engine.Init());
    FakeSoundManager sounds(log);
    // Declared after the fake manager, so the global lets go of it before it is destroyed.
    test::ScopedGlobal<CSoundManager*> soundGuard(g_soundManager, &sounds);
    auto first = std::make_shared<WatchingState>("First", log);
    auto second = std::make_shared<WatchingState>("Second", log);
    engine.AddGameState(first);
    engine.AddGameState(second);
    engine.ChangeGameState("First");
    // Takes effect at the state's first update. That is in the second frame, as the first one only
    // enters it.
    first->next = "Second";
    log.clear();

    EXPECT_FALSE(engine.Update(0.25f));
    EXPECT_EQ(log, (Log{"First.enter", "viewport.update 0.250000", "sound.update 0.250000"}));
    log.clear();
    engine.Update(0.5f);
    // A change asked for during the state update is carried out in the same frame, before the
    // viewport and the sound run. One asked for later in a frame would have to wait for the next.
    EXPECT_EQ(log, (Log{"First.update", "Second.enter", "viewport.update 0.500000", "sound.update 0.500000"}));
}

TEST_F(GameEngineTest, UpdateWithoutViewportOrSoundManager)
{
    // Init has not been called, so there is no viewport, and the fixture has set the sound manager
    // to null.
    EXPECT_FALSE(engine.Update(0.1f));
    EXPECT_TRUE(log.empty());
}

TEST_F(GameEngineTest, DateTimeTextIsTheCtimeForm)
{
    const std::string text = engine.GetDateTimeString();
    // The form is "Www Mmm dd hh:mm:ss yyyy" and a line break: 24 + 1 characters, with the colons
    // at 13 and 16.
    ASSERT_EQ(text.size(), 25u) << text;
    EXPECT_EQ(text.back(), '\n');
    EXPECT_EQ(text[3], ' ');
    EXPECT_EQ(text[7], ' ');
    EXPECT_EQ(text[13], ':');
    EXPECT_EQ(text[16], ':');
    EXPECT_EQ(text[19], ' ');
}

TEST_F(GameEngineTest, TouchRecordStartsWithThePoint)
{
    TouchInfo touch;
    touch.m_point = CPoint2D(3, 4);
    // Events carry the record as a void pointer. With the point at offset 0, code that reads that
    // address as a CPoint2D gets the right values.
    EXPECT_EQ(static_cast<void*>(&touch), static_cast<void*>(&touch.m_point));
    EXPECT_EQ(touch.m_tapCount, 0);
    EXPECT_EQ(touch.m_timestamp, 0);
}

using GameEngineDeathTest = GameEngineTest;

TEST_F(GameEngineDeathTest, InitStopsWhenAnEngineClassIsMissing)
{
    for (const char* name : {"Window", "Viewport", "SceneNode", "Camera"}) {
        SCOPED_TRACE(name);
        // Gives each round its own registry, so the name spoiled in one round does not carry over
        // to the next.
        test::FactoryGuard empty;
        RegisterFakes(name);
        // The death test runs Init in a child process, so the engine here stays untouched for the
        // next name. The quoted name must be in the message, which shows that the right class was
        // missed.
        EXPECT_DEATH(engine.Init(), std::string("\"") + name + "\"");
    }
}

TEST_F(GameEngineDeathTest, InitWithAnEmptyFactoryStopsAtTheWindow)
{
    // Nothing is registered, so the class named in the message is the first one that Init asks
    // for.
    EXPECT_DEATH(engine.Init(), "No class registered as \"Window\"");
}
