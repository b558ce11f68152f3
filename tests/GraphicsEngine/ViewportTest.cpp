/*
 * Checks the base viewport: its starting state, the depth-sorted draw queue and the screen fades.
 * Nodes are queued with a depth and drawn far to near by DrawDrawList, and the list stays until
 * ClearDrawList. Fades are a small state machine stepped by FadeTick, which Update also runs; a
 * finished fade is reset and then posted through the global engine. The queue tests read the order
 * from a shared log, and the fade tests count events with a spy subscribed to that engine.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <typeinfo>
#include <vector>

#include <gtest/gtest.h>

#include "GameEngine/GameEngine.h"
#include "GraphicsEngine/Camera.h"
#include "GraphicsEngine/SceneNode.h"
#include "GraphicsEngine/Viewport.h"
#include "support/RecordingViewport.h"
#include "support/TestSupport.h"

namespace {

// A renderable node that notes its name in a shared log when drawn.
class LoggingNode : public CSceneNode
{
public:
    // The log is borrowed, not owned, and must outlive the node's last draw.
    LoggingNode(std::string name, std::vector<std::string>* log) : m_log(log) { m_name = std::move(name); }
    bool IsRenderable() const override { return true; }
    void Draw(CViewport* viewport, bool drawChildren) override
    {
        // The name is noted after the base draw has returned, so the log lists nodes in the order
        // their draws finish.
        CSceneNode::Draw(viewport, drawChildren);
        m_log->push_back(m_name);
    }
    std::vector<std::string>* m_log;
};

TEST(Viewport, EnumerationsHaveTheirFixedValues)
{
    // Checked while compiling: renumbering one of these stops the build before a test can run.
    static_assert(CViewport::kBlendOne == 0 && CViewport::kBlendAlpha == 1);
    static_assert(CViewport::kStateTexture == 0 && CViewport::kStateLighting == 1 &&
                  CViewport::kStateDepthTest == 2 && CViewport::kStateCulling == 3);
    static_assert(CViewport::kComponentVertex == 0 && CViewport::kComponentNormal == 1 &&
                  CViewport::kComponentColor == 2 && CViewport::kComponentUV == 3);
    SUCCEED();
}

TEST(Viewport, NewViewportIsUnfadedAndEmpty)
{
    CViewport vp;
    EXPECT_EQ(vp.m_fadeState, 0);
    EXPECT_EQ(vp.m_fadeLevel, 0.0f);
    EXPECT_EQ(vp.m_fadeRate, 0.0f);
    EXPECT_FALSE(vp.m_camera);
    EXPECT_FALSE(vp.m_skyNode);
    EXPECT_FALSE(vp.GetActiveCamera());
    EXPECT_TRUE(vp.m_drawList.empty());
    // The base class reports failure from Init and gives depth 0 for a node; real values come from
    // derived viewports.
    EXPECT_FALSE(vp.Init(0, 0, 320, 480));
    EXPECT_EQ(vp.CalculateDepth(std::make_shared<CSceneNode>()), 0.0f);
    CMatrix projection = vp.GetProjectionMatrix();
    CMatrix world = vp.GetWorldMatrix();
    for (int i = 0; i < 16; ++i) {
        EXPECT_EQ(projection.m_matrix[i], CMatrix::m_identityMatrix[i]);
        EXPECT_EQ(world.m_matrix[i], CMatrix::m_identityMatrix[i]);
    }
}

TEST(Viewport, BaseScreenToWorldFailsAndLeavesTheOutputAlone)
{
    CViewport vp;
    // Three different values, so that a cleared or partly written output would be noticed.
    CVector out(7, 8, 9);
    EXPECT_FALSE(vp.ScreenToWorld(CVector(160, 240, 0), out));
    EXPECT_EQ(out.m_x, 7.0f);
    EXPECT_EQ(out.m_y, 8.0f);
    EXPECT_EQ(out.m_z, 9.0f);
}

TEST(Viewport, UpdateRunsTheCameraShake)
{
    CViewport vp;
    auto camera = std::make_shared<CCamera>();
    camera->m_position = CVector(1, 2, 3);
    vp.m_camera = camera;
    EXPECT_EQ(vp.GetActiveCamera(), camera);
    // With no shake running, the update leaves the eye at the camera's position. Once one is
    // started, the update takes its step off the time left: 0.5 - 0.1 = 0.4.
    vp.Update(0.1f);
    EXPECT_EQ(camera->m_eye.m_x, 1.0f);
    EXPECT_EQ(camera->m_eye.m_z, 3.0f);
    camera->CameraShake(0.5f, 0.75f);
    vp.Update(0.1f);
    EXPECT_FLOAT_EQ(camera->m_shakeTime, 0.4f);
}

TEST(Viewport, RegisteredUnderItsNameByTheEngine)
{
    test::FactoryGuard guard;
    CGameEngine engine;
    engine.RegisterClasses();
    std::shared_ptr<CViewport> vp = g_factory.CreateClass<CViewport>("Viewport");
    ASSERT_TRUE(vp);
    // Compares the exact type, as a derived viewport would also pass the pointer check above.
    EXPECT_EQ(typeid(*vp), typeid(CViewport));
}

// ---- the draw queue ----

struct QueueFixture : public ::testing::Test
{
    std::shared_ptr<LoggingNode> Make(const std::string& name, float depth)
    {
        auto node = std::make_shared<LoggingNode>(name, &log);
        // The recording viewport is told which depth to report for this node, so no camera or
        // matrix is needed to get an order.
        vp.SetDepth(node, depth);
        return node;
    }

    test::RecordingViewport vp;
    std::vector<std::string> log;
};

TEST_F(QueueFixture, FarToNearWithTiesInQueueOrder)
{
    auto first = Make("first", 0.5f);
    auto far = Make("far", 0.9f);
    auto second = Make("second", 0.5f);
    vp.QueueNodeForDraw(first);
    vp.QueueNodeForDraw(far);
    vp.QueueNodeForDraw(second);
    vp.DrawDrawList();
    // The node at 0.9 comes first although it was queued second. The two at 0.5 keep the order in
    // which they were queued.
    EXPECT_EQ(log, (std::vector<std::string>{"far", "first", "second"}));
    // Queue entries draw without their children.
    EXPECT_EQ(vp.Count("Enable"), 3u);
}

TEST_F(QueueFixture, DeadAndHiddenNodesAreSkipped)
{
    auto kept = Make("kept", 0.2f);
    auto hidden = Make("hidden", 0.3f);
    auto gone = Make("gone", 0.4f);
    hidden->m_hidden = true;
    vp.QueueNodeForDraw(kept);
    vp.QueueNodeForDraw(hidden);
    vp.QueueNodeForDraw(gone);
    // The node dies after it was queued. Its entry is still in the list, and drawing has to step
    // over it.
    gone.reset();
    vp.DrawDrawList();
    EXPECT_EQ(log, (std::vector<std::string>{"kept"}));
}

TEST_F(QueueFixture, ListSurvivesDrawingUntilCleared)
{
    auto a = Make("a", 0.1f);
    auto b = Make("b", 0.7f);
    vp.QueueNodeForDraw(a);
    vp.QueueNodeForDraw(b);
    vp.DrawDrawList();
    // Drawing does not empty the list, so whoever fills it for a new frame must clear it first or
    // the old nodes are drawn again.
    EXPECT_EQ(vp.m_drawList.size(), 2u);
    vp.DrawDrawList();
    EXPECT_EQ(log, (std::vector<std::string>{"b", "a", "b", "a"}));
    vp.ClearDrawList();
    EXPECT_TRUE(vp.m_drawList.empty());
    vp.DrawDrawList();
    EXPECT_EQ(log.size(), 4u);
}

TEST_F(QueueFixture, QueueDoesNotKeepNodesAlive)
{
    auto a = Make("a", 0.1f);
    std::weak_ptr<LoggingNode> watch = a;
    vp.QueueNodeForDraw(a);
    // This was the sole owner, so the node expires at once: queue entries hold it weakly.
    a.reset();
    EXPECT_TRUE(watch.expired());
}

TEST_F(QueueFixture, NaNDepthIsDrawnLastInQueueOrder)
{
    // NaN compares false with everything, which would break the ordering a sort needs. It is
    // stored as minus infinity instead, which puts it behind even the negative depth of -0.1 and
    // lets equal entries keep their queue order.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const std::pair<const char*, float> queued[] = {
        {"mid", 0.5f}, {"nan1", nan}, {"far", 0.9f}, {"nan2", nan}, {"near", -0.1f}, {"nan3", nan}};
    std::vector<std::shared_ptr<LoggingNode>> nodes;
    for (const auto& [name, depth] : queued) {
        nodes.push_back(Make(name, depth));
        vp.QueueNodeForDraw(nodes.back());
    }
    vp.DrawDrawList();
    EXPECT_EQ(log, (std::vector<std::string>{"far", "mid", "near", "nan1", "nan2", "nan3"}));
    for (const auto& entry : vp.m_drawList)
        EXPECT_FALSE(std::isnan(entry.m_depth));
    EXPECT_EQ(std::prev(vp.m_drawList.end())->m_depth, -std::numeric_limits<float>::infinity());
}

// A node whose own Draw drops the last outside reference to it.
class SelfReleasingNode : public CSceneNode
{
public:
    bool IsRenderable() const override { return true; }
    void Draw(CViewport* viewport, bool drawChildren) override
    {
        // Drops the owner first, so the base draw and the member writes below work only if the
        // queue holds its own reference during the call.
        m_owner->reset();
        CSceneNode::Draw(viewport, drawChildren);
        m_drawn = true;
        ++*m_count;
    }
    std::shared_ptr<CSceneNode>* m_owner = nullptr;
    int* m_count = nullptr;
    bool m_drawn = false;
};

TEST_F(QueueFixture, NodeIsHeldAcrossItsOwnDraw)
{
    int count = 0;
    auto node = std::make_shared<SelfReleasingNode>();
    node->m_count = &count;
    std::shared_ptr<CSceneNode> owner = node;
    node->m_owner = &owner;
    vp.QueueNodeForDraw(owner);
    // Leaves owner as the one strong reference, the one that the node's Draw resets.
    node.reset();
    vp.DrawDrawList();  // ASan reports a use after free if the node was not held
    EXPECT_EQ(count, 1);
    EXPECT_FALSE(owner);
}

// ---- fades ----

class FadeSpy
{
public:
    // Subscribes through the global engine pointer, which must already be set. The delegates carry
    // this object's address, so the destructor has to take them back.
    explicit FadeSpy(CViewport* vp) : m_vp(vp)
    {
        g_pGameEngine->Subscribe("FadeOutComplete", MakeDelegate<&FadeSpy::OnFadeOut>(this));
        g_pGameEngine->Subscribe("FadeInComplete", MakeDelegate<&FadeSpy::OnFadeIn>(this));
    }
    ~FadeSpy()
    {
        g_pGameEngine->Unsubscribe("FadeOutComplete", MakeDelegate<&FadeSpy::OnFadeOut>(this));
        g_pGameEngine->Unsubscribe("FadeInComplete", MakeDelegate<&FadeSpy::OnFadeIn>(this));
    }

    void OnFadeOut(const std::string& text, int a, int b, void* data)
    {
        Check(text, a, b, data);
        ++m_outEvents;
        // Starts the opposite fade from inside the event, while FadeTick is still running.
        if (m_fadeInFromHandler > 0)
            m_vp->FadeIn(m_fadeInFromHandler);
    }
    void OnFadeIn(const std::string& text, int a, int b, void* data)
    {
        Check(text, a, b, data);
        ++m_inEvents;
    }
    void Check(const std::string& text, int a, int b, void* data)
    {
        EXPECT_EQ(text, "");
        EXPECT_EQ(a, 0);
        EXPECT_EQ(b, 0);
        EXPECT_EQ(data, nullptr);
        // Fully reset before the post.
        EXPECT_EQ(m_vp->m_fadeState, 0);
        EXPECT_EQ(m_vp->m_fadeRate, 0.0f);
        // Kept for the tests to check, as the level differs by event: 1 after a fade-out and 0
        // after a fade-in.
        m_levelAtPost = m_vp->m_fadeLevel;
    }

    CViewport* m_vp;
    int m_outEvents = 0;
    int m_inEvents = 0;
    float m_levelAtPost = -1.0f;
    float m_fadeInFromHandler = 0.0f;
};

struct FadeFixture : public ::testing::Test
{
    // The order of these members matters. They are destroyed in reverse, so the spy unsubscribes
    // while the global pointer still names this engine and the engine is still alive.
    CGameEngine engine;
    test::ScopedGlobal<CGameEngine*> running{g_pGameEngine, &engine};
    CViewport vp;
    FadeSpy spy{&vp};
};

TEST_F(FadeFixture, FadeOutRisesAndCompletesOnce)
{
    // The rate is 1 / 0.25 = 4 per second, so a tick of 0.1 adds 0.4. The third would reach 1.2
    // and is held at 1.0, where the fade ends. State 2 is fading out, 1 fading in and 0 idle.
    vp.FadeOut(0.25f);
    EXPECT_EQ(vp.m_fadeState, 2);
    EXPECT_EQ(vp.m_fadeRate, 4.0f);
    const float levels[] = {0.4f, 0.8f, 1.0f};
    const int events[] = {0, 0, 1};
    for (int tick = 0; tick < 3; ++tick) {
        vp.FadeTick(0.1f);
        EXPECT_NEAR(vp.m_fadeLevel, levels[tick], 1e-6f) << "tick " << tick;
        EXPECT_EQ(spy.m_outEvents, events[tick]) << "tick " << tick;
    }
    EXPECT_EQ(vp.m_fadeLevel, 1.0f);
    EXPECT_EQ(vp.m_fadeState, 0);
    EXPECT_EQ(spy.m_levelAtPost, 1.0f);
    // The state is idle again, so further ticks must not post a second time.
    vp.FadeTick(0.1f);
    EXPECT_EQ(spy.m_outEvents, 1);
    EXPECT_EQ(spy.m_inEvents, 0);
}

TEST_F(FadeFixture, FadeInFallsAndCompletesOnce)
{
    // Set to black by hand, because a fade-in on a clear screen does not start.
    vp.m_fadeLevel = 1.0f;
    vp.FadeIn(0.25f);
    vp.Update(0.1f);
    // Falls by 0.4 a step: 0.6, 0.2, then -0.2, which is held at 0.
    EXPECT_NEAR(vp.m_fadeLevel, 0.6f, 1e-6f);
    vp.Update(0.1f);
    vp.Update(0.1f);
    EXPECT_EQ(vp.m_fadeLevel, 0.0f);
    EXPECT_EQ(spy.m_inEvents, 1);
    EXPECT_EQ(spy.m_levelAtPost, 0.0f);
}

TEST_F(FadeFixture, NoFadeAndNoEventWhenAlreadyAtTheTarget)
{
    // Code that waits for the event after such a call would wait in vain: nothing starts, so
    // nothing is posted.
    vp.FadeIn(0.25f);  // clear already
    EXPECT_EQ(vp.m_fadeState, 0);
    EXPECT_EQ(vp.m_fadeRate, 0.0f);
    vp.FadeTick(0.1f);
    vp.m_fadeLevel = 1.0f;
    vp.FadeOut(0.25f);  // black already
    EXPECT_EQ(vp.m_fadeState, 0);
    vp.FadeTick(0.1f);
    EXPECT_EQ(spy.m_inEvents + spy.m_outEvents, 0);
    EXPECT_EQ(vp.m_fadeLevel, 1.0f);
}

TEST_F(FadeFixture, NewFadeJumpsToItsStart)
{
    vp.FadeOut(0.25f);
    // 0.15 * 4 = 0.6, part of the way to black.
    vp.FadeTick(0.15f);
    EXPECT_NEAR(vp.m_fadeLevel, 0.6f, 1e-6f);
    vp.FadeIn(0.25f);
    // The new fade does not go on from 0.6 but jumps to black and falls from there.
    EXPECT_EQ(vp.m_fadeLevel, 1.0f);
    EXPECT_EQ(vp.m_fadeState, 1);
    vp.FadeTick(0.1f);
    EXPECT_NEAR(vp.m_fadeLevel, 0.6f, 1e-6f);
    // And a fade-out half way through a fade-in starts from clear.
    vp.FadeOut(0.5f);
    EXPECT_EQ(vp.m_fadeLevel, 0.0f);
    EXPECT_EQ(vp.m_fadeState, 2);
    // A fade replaced before its end posts no event.
    EXPECT_EQ(spy.m_inEvents + spy.m_outEvents, 0);
}

TEST_F(FadeFixture, FadeInFromTheFadeOutHandlerAdvancesInTheSameTick)
{
    spy.m_fadeInFromHandler = 0.5f;  // rate 2
    vp.FadeOut(0.25f);
    vp.FadeTick(0.1f);
    vp.FadeTick(0.1f);
    vp.FadeTick(0.1f);
    EXPECT_EQ(spy.m_outEvents, 1);
    EXPECT_EQ(vp.m_fadeState, 1);
    // In the third tick the fade-out ends and its handler starts a fade-in at 1.0. The same tick
    // then steps that one too: 1.0 - 0.1 * 2 = 0.8.
    EXPECT_NEAR(vp.m_fadeLevel, 0.8f, 1e-6f);
    EXPECT_EQ(spy.m_inEvents, 0);
}

TEST_F(FadeFixture, ZeroOrNegativeDurationCompletesAtTheNextTick)
{
    vp.FadeOut(0.0f);
    // Even a step of 0 finishes a fade without a positive duration. The end comes in the tick and
    // not in FadeOut itself, so the event never arrives inside the call that starts the fade.
    vp.FadeTick(0.0f);
    EXPECT_EQ(vp.m_fadeLevel, 1.0f);
    EXPECT_EQ(vp.m_fadeState, 0);
    EXPECT_EQ(spy.m_outEvents, 1);
    vp.FadeIn(-1.0f);
    vp.FadeTick(0.0f);
    EXPECT_EQ(vp.m_fadeLevel, 0.0f);
    EXPECT_EQ(vp.m_fadeState, 0);
    EXPECT_EQ(spy.m_inEvents, 1);
    // NaN is treated like a duration of 0 and ends at the next tick; otherwise the level itself
    // could turn into NaN and the fade never finish.
    vp.FadeOut(std::nanf(""));
    vp.FadeTick(0.016f);
    EXPECT_EQ(vp.m_fadeLevel, 1.0f);
    EXPECT_EQ(spy.m_outEvents, 2);
    vp.FadeTick(0.016f);
    EXPECT_EQ(spy.m_outEvents, 2);
}

TEST(Fade, CompletesWithoutARunningEngine)
{
    // With no engine there is nobody to post to, yet the level and state must still reach their
    // end: 0.4, 0.8, 1.0.
    test::ScopedGlobal<CGameEngine*> none(g_pGameEngine, nullptr);
    CViewport vp;
    vp.FadeOut(0.25f);
    for (int i = 0; i < 3; ++i)
        vp.Update(0.1f);
    EXPECT_EQ(vp.m_fadeLevel, 1.0f);
    EXPECT_EQ(vp.m_fadeState, 0);
}

}  // namespace
