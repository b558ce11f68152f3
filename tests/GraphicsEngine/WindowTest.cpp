// The window tree: animation toward targets, temporary windows, touch
// routing, and windows removed or added while the tree is being walked.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "GameEngine/GameEngine.h"
#include "GraphicsEngine/BitmappedFont.h"
#include "GraphicsEngine/Camera.h"
#include "GraphicsEngine/FontManager.h"
#include "GraphicsEngine/TemporaryWindow.h"
#include "GraphicsEngine/Window.h"
#include "SoundEngine/SoundManager.h"
#include "Utility/Paths.h"
#include "support/RecordingViewport.h"
#include "support/TestSupport.h"

namespace {

using Log = std::vector<std::string>;

// Notes every call in a shared log and runs a scripted action.
class Probe : public CWindow
{
public:
    // The log is borrowed, not owned, and has to outlive the probe. The name goes into the base
    // class member, which is also what Names() reads.
    Probe(const std::string& name, Log* log) : m_log(log) { m_name = name; }

    bool Update(float dt) override
    {
        m_log->push_back("update " + m_name);
        // The action may remove this very probe, and the base call below still uses it. That works
        // because a walking parent holds on to removed children until its walk is over.
        if (onUpdate)
            onUpdate();
        return CWindow::Update(dt);
    }
    bool Draw(CViewport* vp) override
    {
        // Logged before the base class gets a say, so a line here means that the parent called
        // Draw, whether or not anything was drawn.
        m_log->push_back("draw " + m_name);
        if (onDraw)
            onDraw();
        return CWindow::Draw(vp);
    }
    bool DeInit() override
    {
        ++deinits;
        return CWindow::DeInit();
    }
    bool OnTouchStart(const CPoint2D& p) override { return Touch("start", p); }
    bool OnTouchMove(const CPoint2D& p) override { return Touch("move", p); }
    bool OnTouchEnd(const CPoint2D& p) override { return Touch("end", p); }
    void OnMoved() override { ++moves; }

    std::function<void()> onUpdate;
    std::function<void()> onDraw;
    std::function<bool()> onTouch;
    bool consume = false;
    int deinits = 0;
    int moves = 0;
    CPoint2D lastPoint;

private:
    // Answers without calling the base class, so a probe does not pass touches on to children of
    // its own. A scripted onTouch takes precedence over consume, and the point is stored before
    // the action runs.
    bool Touch(const char* what, const CPoint2D& p)
    {
        m_log->push_back(std::string(what) + " " + m_name);
        lastPoint = p;
        return onTouch ? onTouch() : consume;
    }

    Log* m_log;
};

// A root with the children A, B and C in that order. Actions capture raw or
// weak pointers only, so nothing keeps itself alive.
class WalkTest : public testing::Test
{
protected:
    // The local pointer ends with each pass of the loop, which leaves the root's child list as the
    // sole owner. A weak pointer that has expired therefore proves that the root let the child go.
    void SetUp() override
    {
        for (const char* name : {"A", "B", "C"}) {
            auto probe = std::make_shared<Probe>(name, &m_log);
            m_root->AddWindow(probe);
            m_weak.push_back(probe);
        }
    }

    // The temporary shared pointer is gone when this returns, so the result is valid just as long
    // as something else owns the child. For a child already released it is null.
    Probe* At(size_t i) const { return static_cast<Probe*>(m_weak[i].lock().get()); }
    // The child is locked when the action runs, not when it is made. If it is gone by then,
    // RemoveWindow gets an empty pointer, which it ignores.
    std::function<void()> Remove(size_t i)
    {
        CWindow* root = m_root.get();
        std::weak_ptr<CWindow> child = m_weak[i];
        return [root, child] { root->RemoveWindow(child.lock()); };
    }
    // Reads the list as it stands, so it is meant for use after a walk: during one, removed
    // entries may still be in the list.
    Log Names() const
    {
        Log names;
        for (const auto& child : m_root->m_children)
            names.push_back(child->m_name);
        return names;
    }

    Log m_log;
    std::shared_ptr<CWindow> m_root = std::make_shared<CWindow>();
    std::vector<std::weak_ptr<CWindow>> m_weak;
};

TEST(WindowAnimationTest, Defaults)
{
    CWindow w;
    EXPECT_EQ(w.m_name, "");
    EXPECT_TRUE(w.m_children.empty());
    EXPECT_FALSE(w.GetParent());
    EXPECT_EQ(w.m_alpha, 1.0f);
    EXPECT_EQ(w.m_targetAlpha, 1.0f);
    EXPECT_EQ(w.m_alphaSpeed, 0.0f);
    EXPECT_EQ(w.m_angle, 0.0f);
    EXPECT_EQ(w.m_bounds.m_width, 0.0f);
    EXPECT_FALSE(w.m_hidden);
    EXPECT_FALSE(w.m_initialised);
    EXPECT_TRUE(w.Update(0.1f));
}

TEST(WindowAnimationTest, AlphaStopsExactlyAtItsTarget)
{
    CWindow w;
    // The speed is the distance over the time: (0 - 1) / 0.5 = -2 per second, or -0.2 for each
    // update of 0.1.
    w.SetTargetAlpha(0.0f, 0.5f);
    EXPECT_FLOAT_EQ(w.m_alphaSpeed, -2.0f);
    // Five steps bring the sum to about 0 and the sixth would pass it. The exact comparison holds
    // because the target itself is stored, not the rounded sum.
    for (int i = 0; i < 6; ++i)
        w.Update(0.1f);
    EXPECT_EQ(w.m_alpha, 0.0f);
    w.Update(0.1f);
    EXPECT_EQ(w.m_alpha, 0.0f);
}

TEST(WindowAnimationTest, AngleClampsAtItsTarget)
{
    CWindow w;
    w.m_targetAngle = 90.0f;
    w.m_angleSpeed = 180.0f;
    w.Update(0.3f);
    EXPECT_FLOAT_EQ(w.m_angle, 54.0f);
    // 54 + 54 = 108 would overshoot, so the angle takes the target of 90.
    w.Update(0.3f);
    EXPECT_EQ(w.m_angle, 90.0f);
}

TEST(WindowAnimationTest, BoundsMoveAtAConstantRate)
{
    CWindow w;
    w.SetBounds(40, 480, 240, 50);
    // Only y differs: (100 - 480) / 0.25 = -1520 per second, which is 152 per update. The path is
    // 480, 328, 176, and then 24, which lies beyond the target and becomes 100.
    w.SetTargetBounds(CRectangle(40, 100, 240, 50), 0.25f);
    EXPECT_EQ(w.m_boundsSpeed.m_x, 0.0f);
    EXPECT_FLOAT_EQ(w.m_boundsSpeed.m_y, -1520.0f);
    EXPECT_EQ(w.m_boundsSpeed.m_width, 0.0f);
    EXPECT_EQ(w.m_boundsSpeed.m_height, 0.0f);
    w.Update(0.1f);
    EXPECT_FLOAT_EQ(w.m_bounds.m_y, 328.0f);
    w.Update(0.1f);
    EXPECT_FLOAT_EQ(w.m_bounds.m_y, 176.0f);
    w.Update(0.1f);
    EXPECT_EQ(w.m_bounds.m_y, 100.0f);
    EXPECT_EQ(w.m_bounds.m_x, 40.0f);
    EXPECT_EQ(w.m_bounds.m_width, 240.0f);
    EXPECT_EQ(w.m_bounds.m_height, 50.0f);
}

TEST(WindowAnimationTest, SetBoundsStopsAMove)
{
    CWindow w;
    w.SetBounds(0, 480, 10, 10);
    w.SetTargetBounds(CRectangle(0, 0, 10, 10), 1.0f);
    w.Update(0.1f);
    // SetBounds replaces the target along with the bounds but leaves the speeds. The next update
    // steps y from 2 to 2 - 48 = -46, finds it past the target of 2 and puts it back, so the old
    // speed has no visible effect.
    w.SetBounds(1, 2, 3, 4);
    w.Update(0.1f);
    EXPECT_EQ(w.m_bounds.m_x, 1.0f);
    EXPECT_EQ(w.m_bounds.m_y, 2.0f);
    EXPECT_EQ(w.m_bounds.m_width, 3.0f);
    EXPECT_EQ(w.m_bounds.m_height, 4.0f);
    EXPECT_FLOAT_EQ(w.m_boundsSpeed.m_y, -480.0f);  // speeds keep their values
}

TEST(WindowAnimationTest, MoveToKeepsTheTarget)
{
    Log log;
    auto w = std::make_shared<Probe>("w", &log);
    w->SetBounds(0, 0, 10, 10);
    // MoveTo changes the position and calls OnMoved, but leaves the target at (0, 0). Bounds and
    // target may thus differ while the window rests, and with zero speed Update must not pull it
    // to the target.
    w->MoveTo(50, 60);
    EXPECT_EQ(w->moves, 1);
    EXPECT_EQ(w->m_bounds.m_x, 50.0f);
    EXPECT_EQ(w->m_bounds.m_y, 60.0f);
    EXPECT_EQ(w->m_bounds.m_width, 10.0f);
    EXPECT_EQ(w->m_targetBounds.m_x, 0.0f);
    EXPECT_EQ(w->m_targetBounds.m_y, 0.0f);
    w->Update(1.0f);  // no speed: the moved position holds
    EXPECT_EQ(w->m_bounds.m_x, 50.0f);
    // The speed is worked out from the current bounds, not from the old target: (0 - 50) / 1 = -50
    // and (0 - 60) / 1 = -60.
    w->SetTargetBounds(CRectangle(0, 0, 10, 10), 1.0f);
    EXPECT_FLOAT_EQ(w->m_boundsSpeed.m_x, -50.0f);
    EXPECT_FLOAT_EQ(w->m_boundsSpeed.m_y, -60.0f);
}

TEST(WindowAnimationTest, DurationsOfZeroOrLessJump)
{
    // NaN compares false against zero in either direction, so a check written as seconds <= 0
    // would let it through and make the speed NaN. A check for "not greater than zero" catches all
    // three values.
    for (float seconds : {0.0f, -1.0f, NAN}) {
        CWindow w;
        w.SetBounds(0, 0, 10, 10);
        w.SetTargetAlpha(0.25f, seconds);
        EXPECT_EQ(w.m_alpha, 0.25f);
        EXPECT_EQ(w.m_targetAlpha, 0.25f);
        EXPECT_EQ(w.m_alphaSpeed, 0.0f);
        w.SetTargetBounds(CRectangle(5, 6, 7, 8), seconds);
        EXPECT_EQ(w.m_bounds.m_x, 5.0f);
        EXPECT_EQ(w.m_bounds.m_height, 8.0f);
        EXPECT_EQ(w.m_boundsSpeed.m_x, 0.0f);
        EXPECT_EQ(w.m_boundsSpeed.m_height, 0.0f);
        // Here the target is set by hand and CalcBoundsSpeed called directly, to show that the
        // jump to the target happens there as well and not just through SetTargetBounds.
        w.m_targetBounds = CRectangle(1, 1, 1, 1);
        w.CalcBoundsSpeed(seconds);
        EXPECT_EQ(w.m_bounds.m_width, 1.0f);
        w.Update(1.0f);
        EXPECT_EQ(w.m_alpha, 0.25f);
        EXPECT_EQ(w.m_bounds.m_x, 1.0f);
    }
}

TEST(WindowAnimationTest, ClampingOnlyInTheDirectionOfTheSpeed)
{
    // Moving away from a target above: the value is below it at once and
    // takes it, since only the side the speed points to is compared.
    CWindow w;
    w.m_alpha = 0.5f;
    w.m_targetAlpha = 1.0f;
    w.m_alphaSpeed = -1.0f;
    // The step gives 0.5 - 0.1 = 0.4. With a negative speed, being at or below the target counts
    // as arrived, so the alpha becomes 1.
    w.Update(0.1f);
    EXPECT_EQ(w.m_alpha, 1.0f);

    w.m_angle = 10.0f;
    w.m_targetAngle = 0.0f;
    w.m_angleSpeed = 5.0f;
    // The mirror case: 10 + 0.5 = 10.5 is above the target of 0 and the speed is positive, so the
    // angle snaps to 0.
    w.Update(0.1f);
    EXPECT_EQ(w.m_angle, 0.0f);
}

TEST(WindowAnimationTest, SetAlphaStopsAFade)
{
    CWindow w;
    w.SetTargetAlpha(0.0f, 1.0f);
    // The target moves together with the value. Even if the fade's speed of -1 stays behind, a
    // step to 0.2 is past the target of 0.7 and is set back to it.
    w.SetAlpha(0.7f);
    EXPECT_EQ(w.m_targetAlpha, 0.7f);
    w.Update(0.5f);
    EXPECT_EQ(w.m_alpha, 0.7f);
}

// Counts the two ends of a temporary window: OnKilled when its life runs out and the fade begins,
// OnDead when the fade is over.
class CountingTemporary : public CTemporaryWindow
{
public:
    using CTemporaryWindow::CTemporaryWindow;
    void OnKilled() override { ++killed; }
    void OnDead() override { ++dead; }
    int killed = 0;
    int dead = 0;
};

TEST(TemporaryWindowTest, LivesFadesAndLeavesItsParent)
{
    auto root = std::make_shared<CWindow>();
    auto child = std::make_shared<CWindow>();
    std::weak_ptr<CWindow> weak;
    CountingTemporary* t = nullptr;
    {
        // The inner scope ends the test's ownership, so the root alone keeps the window. The raw
        // pointer t may be used up to the update that removes it and not after; child stays owned
        // by the test so that its alpha can be read at the end.
        auto made = std::make_shared<CountingTemporary>(2.0f, 1.0f);
        made->AddWindow(child);
        root->AddWindow(made);
        weak = made;
        t = made.get();
    }
    for (int i = 1; i <= 3; ++i) {
        root->Update(0.5f);
        EXPECT_EQ(t->killed, 0) << i;
    }
    root->Update(0.5f);  // 4th: life 0.5 -> 0
    EXPECT_EQ(t->killed, 1);
    EXPECT_EQ(t->m_life, 0.0f);
    EXPECT_EQ(t->m_fadeLeft, 1.0f);
    EXPECT_EQ(t->m_alpha, 1.0f);

    // The alpha comes from the fade time left before this step is taken off: 1.0 / 1.0 = 1. Then
    // 0.5 is subtracted. The visible fade thus lags one update behind the counter.
    root->Update(0.5f);  // 5th
    EXPECT_EQ(t->m_alpha, 1.0f);
    EXPECT_EQ(child->m_alpha, 1.0f);
    EXPECT_EQ(t->m_fadeLeft, 0.5f);
    EXPECT_EQ(t->dead, 0);

    // An odd value that the fade has to overwrite. The sixth update hands 0.5 / 1.0 = 0.5 to the
    // children, as value and as target, and then removes the window, so the last alpha is 0.5 and
    // not 0.
    child->m_alpha = 0.9f;
    root->Update(0.5f);  // 6th: fade left 0.5 -> 0
    EXPECT_TRUE(root->m_children.empty());
    EXPECT_TRUE(weak.expired());
    EXPECT_EQ(child->m_alpha, 0.5f);
    EXPECT_EQ(child->m_targetAlpha, 0.5f);
}

TEST(TemporaryWindowTest, KillAndRemovalEachEndTheirUpdate)
{
    auto t = std::make_shared<CountingTemporary>(2.0f, 1.0f);
    std::vector<bool> results;
    for (int i = 0; i < 7; ++i)
        results.push_back(t->Update(0.5f));
    // With steps of 0.5 the fourth update ends the life and the sixth the fade; these two return
    // false. The seventh returns true and fires neither hook again, although the window, which has
    // no parent here, is still being updated.
    EXPECT_EQ(results, (std::vector<bool>{true, true, true, false, true, false, true}));
    EXPECT_EQ(t->killed, 1);
    EXPECT_EQ(t->dead, 1);
    EXPECT_EQ(t->m_alpha, 0.5f);
}

TEST(TemporaryWindowTest, KilledOnTheSeventhUpdateAtThreeTenths)
{
    auto t = std::make_shared<CountingTemporary>(2.0f, 1.0f);
    // Six updates use up 1.8 of the 2 seconds. The seventh would take the remaining 0.2 to -0.1,
    // and the life is stored as exactly 0.
    for (int i = 1; i <= 6; ++i) {
        t->Update(0.3f);
        EXPECT_EQ(t->killed, 0) << i;
    }
    t->Update(0.3f);
    EXPECT_EQ(t->killed, 1);
    EXPECT_EQ(t->m_life, 0.0f);
}

TEST(TemporaryWindowTest, ForeverAndZeroNeverExpire)
{
    // A life of zero means no countdown at all, not one that has already run out. Neither value
    // may change over the updates, or a window meant to stay would start to fade.
    for (float life : {CTemporaryWindow::kForever, 0.0f}) {
        auto root = std::make_shared<CWindow>();
        auto t = std::make_shared<CountingTemporary>(life, 1.0f);
        root->AddWindow(t);
        for (int i = 0; i < 100; ++i)
            root->Update(1.0f);
        EXPECT_EQ(t->killed, 0) << life;
        EXPECT_EQ(t->dead, 0);
        EXPECT_EQ(t->m_alpha, 1.0f);
        EXPECT_EQ(root->m_children.size(), 1u);
        EXPECT_EQ(t->m_life, life);
    }
    float forever = -999.9f;
    uint32_t bits;
    // -999.9 has no exact float form, so the bits pin down which rounded value the constant holds.
    // A life compared with kForever for equality matches only if both were rounded alike. The copy
    // reads the bits without breaking the aliasing rules.
    std::memcpy(&bits, &forever, sizeof bits);
    EXPECT_EQ(bits, 0xC479F99Au);
    EXPECT_EQ(CTemporaryWindow::kForever, forever);
}

TEST(TemporaryWindowTest, ChildrenUpdateBeforeTheCountdown)
{
    Log log;
    auto t = std::make_shared<CountingTemporary>(0.5f, 0.5f);
    auto probe = std::make_shared<Probe>("child", &log);
    t->AddWindow(probe);
    // One update covers the whole life of 0.5, so the child's update and the kill fall into the
    // same call; the child must still get its turn.
    t->Update(0.5f);
    EXPECT_EQ(log, Log{"update child"});
    EXPECT_EQ(t->killed, 1);
}

TEST(WindowRoutingTest, LaterChildWinsAndTheEarlierIsNotAsked)
{
    Log log;
    auto root = std::make_shared<CWindow>();
    auto a = std::make_shared<Probe>("A", &log);
    auto b = std::make_shared<Probe>("B", &log);
    // Both would take the touch, so the log shows who is asked first. Touches go from the last
    // child to the first, the reverse of drawing, which lets the window drawn on top answer first.
    a->consume = b->consume = true;
    root->AddWindow(a);
    root->AddWindow(b);
    EXPECT_TRUE(root->OnTouchStart(CPoint2D(3, 4)));
    EXPECT_TRUE(root->OnTouchMove(CPoint2D(5, 6)));
    EXPECT_TRUE(root->OnTouchEnd(CPoint2D(7, 8)));
    EXPECT_EQ(log, (Log{"start B", "move B", "end B"}));
    EXPECT_EQ(b->lastPoint.m_x, 7.0f);
    EXPECT_EQ(b->lastPoint.m_y, 8.0f);
}

TEST(WindowRoutingTest, HiddenChildIsStillAskedAndNoBoundsTest)
{
    Log log;
    auto root = std::make_shared<CWindow>();
    auto a = std::make_shared<Probe>("A", &log);
    auto hidden = std::make_shared<Probe>("hidden", &log);
    hidden->m_hidden = true;
    hidden->SetBounds(0, 0, 1, 1);
    root->AddWindow(a);
    root->AddWindow(hidden);
    // The point lies far outside the 1 by 1 bounds of the hidden child, yet the child is asked.
    // The parent filters by neither, so a widget that cares about visibility or position has to
    // check for itself.
    EXPECT_FALSE(root->OnTouchStart(CPoint2D(200, 300)));
    EXPECT_EQ(log, (Log{"start hidden", "start A"}));
    hidden->consume = true;
    EXPECT_TRUE(root->OnTouchEnd(CPoint2D(200, 300)));
}

TEST(WindowRoutingTest, TouchesReachGrandchildrenUnchanged)
{
    Log log;
    auto root = std::make_shared<CWindow>();
    auto panel = std::make_shared<CWindow>();
    panel->SetBounds(100, 100, 50, 50);
    auto leaf = std::make_shared<Probe>("leaf", &log);
    leaf->consume = true;
    root->AddWindow(panel);
    panel->AddWindow(leaf);
    // The panel starts at (100, 100) and the touch is at (10, 20). It goes through the panel
    // anyway, and the panel's origin is not subtracted on the way.
    EXPECT_TRUE(root->OnTouchStart(CPoint2D(10, 20)));
    EXPECT_EQ(leaf->lastPoint.m_x, 10.0f);
    EXPECT_EQ(leaf->lastPoint.m_y, 20.0f);
    // With no children there is nobody to consume the touch. The window also lives on the stack,
    // so a walk must work without a shared owner, unlike AddWindow.
    CWindow plain;
    EXPECT_FALSE(plain.OnTouchStart(CPoint2D(0, 0)));
}

TEST_F(WalkTest, ChildRemovesItselfDuringUpdate)
{
    // B is taken off the list in the middle of its own update. The walk must let that call finish,
    // go on to C without skipping it, and release B at the end.
    At(1)->onUpdate = Remove(1);
    m_root->Update(0.1f);
    EXPECT_EQ(m_log, (Log{"update A", "update B", "update C"}));
    EXPECT_EQ(Names(), (Log{"A", "C"}));
    EXPECT_TRUE(m_weak[1].expired());
}

TEST_F(WalkTest, ChildRemovesItsSuccessorDuringUpdate)
{
    // C is removed before its turn, so it must not be updated even though the walk was about to
    // reach it.
    At(1)->onUpdate = Remove(2);
    m_root->Update(0.1f);
    EXPECT_EQ(m_log, (Log{"update A", "update B"}));
    EXPECT_EQ(Names(), (Log{"A", "B"}));
    EXPECT_TRUE(m_weak[2].expired());
}

TEST_F(WalkTest, ChildRemovesAVisitedSiblingDuringUpdate)
{
    // A had its turn before C removed it, so the log is complete and just the list changes.
    At(2)->onUpdate = Remove(0);
    m_root->Update(0.1f);
    EXPECT_EQ(m_log, (Log{"update A", "update B", "update C"}));
    EXPECT_EQ(Names(), (Log{"B", "C"}));
}

TEST_F(WalkTest, ChildRemovesItsSuccessorDuringATouch)
{
    Probe* c = At(2);
    // Touches run backwards, so the next window after C is B. Remove gives back an action without
    // a result, hence the wrapper that adds the bool a touch handler needs.
    auto remove = Remove(1);
    c->onTouch = [remove] {
        remove();
        return false;
    };
    EXPECT_FALSE(m_root->OnTouchStart(CPoint2D(1, 1)));
    EXPECT_EQ(m_log, (Log{"start C", "start A"}));
    EXPECT_EQ(Names(), (Log{"A", "C"}));
    EXPECT_TRUE(m_weak[1].expired());
}

TEST_F(WalkTest, ChildRemovesAVisitedSiblingDuringATouch)
{
    auto remove = Remove(2);
    // C has already been asked when B removes it. The shorter list must not make the walk skip A
    // or ask B twice.
    At(1)->onTouch = [remove] {
        remove();
        return false;
    };
    EXPECT_FALSE(m_root->OnTouchStart(CPoint2D(1, 1)));
    EXPECT_EQ(m_log, (Log{"start C", "start B", "start A"}));
    EXPECT_EQ(Names(), (Log{"A", "B"}));
}

TEST_F(WalkTest, ChildRemovesItselfAndConsumes)
{
    auto remove = Remove(1);
    // The answer of a window that has just removed itself still counts: the touch is consumed and
    // A is not asked.
    At(1)->onTouch = [remove] {
        remove();
        return true;
    };
    EXPECT_TRUE(m_root->OnTouchEnd(CPoint2D(1, 1)));
    EXPECT_EQ(m_log, (Log{"end C", "end B"}));
    EXPECT_EQ(Names(), (Log{"A", "C"}));
    EXPECT_TRUE(m_weak[1].expired());
}

TEST_F(WalkTest, ParentDeInitInsideATouchHandler)
{
    CWindow* root = m_root.get();
    At(1)->onTouch = [root] {
        root->DeInit();
        return false;
    };
    // Strong pointers keep the probes readable after the root has let them go, since their deinits
    // counters are checked below. Once they are cleared, the weak pointers show that nothing else
    // held on.
    std::vector<std::shared_ptr<CWindow>> held;
    for (const auto& weak : m_weak)
        held.push_back(weak.lock());
    EXPECT_FALSE(m_root->OnTouchStart(CPoint2D(1, 1)));
    // B returns false, which would normally pass the touch on to A. DeInit took A off the root as
    // well, so the walk ends here.
    EXPECT_EQ(m_log, (Log{"start C", "start B"}));
    EXPECT_TRUE(m_root->m_children.empty());
    for (const auto& child : held)
        EXPECT_EQ(static_cast<Probe*>(child.get())->deinits, 1);
    held.clear();
    for (const auto& weak : m_weak)
        EXPECT_TRUE(weak.expired());
}

TEST_F(WalkTest, ParentDeInitDuringUpdateReleasesTheRestAfterTheWalk)
{
    CWindow* root = m_root.get();
    // A is still inside its update when the root drops its children. B and C get no update, and
    // the three are released by the time the outer Update returns.
    At(0)->onUpdate = [root] { root->DeInit(); };
    m_root->Update(0.1f);
    EXPECT_EQ(m_log, Log{"update A"});
    EXPECT_TRUE(m_root->m_children.empty());
    for (const auto& weak : m_weak)
        EXPECT_TRUE(weak.expired());
}

TEST_F(WalkTest, DeInitDeInitialisesEveryChildOnce)
{
    std::vector<std::shared_ptr<CWindow>> held;
    for (const auto& weak : m_weak)
        held.push_back(weak.lock());
    EXPECT_TRUE(m_root->DeInit());
    for (const auto& child : held) {
        EXPECT_EQ(static_cast<Probe*>(child.get())->deinits, 1);
        // Neither DeInit nor removal clears a child's parent link, so a parent that is set does
        // not prove that the window is still in the tree.
        EXPECT_EQ(child->GetParent(), m_root);  // links stay
    }
    EXPECT_TRUE(m_root->m_children.empty());
}

TEST_F(WalkTest, RebuildInsideATouchHandlerIsNotAskedUntilTheNextTouch)
{
    CWindow* root = m_root.get();
    Log* log = &m_log;
    // The handler swaps the screen while the touch is under way. N would consume the touch but
    // joined after the walk began, so the first touch comes back unconsumed and the second one
    // reaches N.
    At(2)->onTouch = [root, log] {
        root->DeInit();
        auto fresh = std::make_shared<Probe>("N", log);
        fresh->consume = true;
        root->AddWindow(fresh);
        return false;
    };
    EXPECT_FALSE(m_root->OnTouchStart(CPoint2D(1, 1)));
    EXPECT_EQ(m_log, (Log{"start C"}));
    EXPECT_EQ(Names(), (Log{"N"}));
    EXPECT_TRUE(m_root->OnTouchStart(CPoint2D(1, 1)));
}

TEST_F(WalkTest, AppendDuringUpdateIsVisitedWhenTheAppenderIsNotLast)
{
    CWindow* root = m_root.get();
    Log* log = &m_log;
    // N joins while B and C are still to come, so the walk meets it at the end of the list in the
    // same pass.
    At(0)->onUpdate = [root, log] { root->AddWindow(std::make_shared<Probe>("N", log)); };
    m_root->Update(0.1f);
    EXPECT_EQ(m_log, (Log{"update A", "update B", "update C", "update N"}));
}

TEST_F(WalkTest, AppendByTheLastChildWaitsForTheNextUpdate)
{
    CWindow* root = m_root.get();
    Log* log = &m_log;
    // C has no successor when its update starts, so the walk is over once it returns, and the
    // appended N is not met in this pass.
    At(2)->onUpdate = [root, log] { root->AddWindow(std::make_shared<Probe>("N", log)); };
    m_root->Update(0.1f);
    EXPECT_EQ(m_log, (Log{"update A", "update B", "update C"}));
    // Without this the second update would append another N.
    At(2)->onUpdate = nullptr;
    m_log.clear();
    m_root->Update(0.1f);
    EXPECT_EQ(m_log, (Log{"update A", "update B", "update C", "update N"}));
}

TEST_F(WalkTest, AppendDuringATouchIsNotAskedInThatTouch)
{
    CWindow* root = m_root.get();
    Log* log = &m_log;
    // N goes to the end of the list, while the walk moves from the end towards the front and is
    // already past that place.
    At(1)->onTouch = [root, log] {
        auto fresh = std::make_shared<Probe>("N", log);
        fresh->consume = true;
        root->AddWindow(fresh);
        return false;
    };
    EXPECT_FALSE(m_root->OnTouchStart(CPoint2D(1, 1)));
    EXPECT_EQ(m_log, (Log{"start C", "start B", "start A"}));
    EXPECT_EQ(Names(), (Log{"A", "B", "C", "N"}));
}

TEST_F(WalkTest, NestedWalksPurgeWhenTheOutermostEnds)
{
    CWindow* root = m_root.get();
    size_t duringUpdate = 0;
    // A touch walk runs inside the update walk. B removes C in the inner one, but the outer walk
    // still stands in the same list, so the end of the inner walk must not erase anything yet. The
    // size is read at just that moment.
    At(0)->onUpdate = [root, &duringUpdate] {
        root->OnTouchStart(CPoint2D(1, 1));
        duringUpdate = root->m_children.size();
    };
    auto remove = Remove(2);
    At(1)->onTouch = [remove] {
        remove();
        return true;
    };
    m_root->Update(0.1f);
    // After the inner walk the update goes on with B and passes over C, which is marked as removed
    // though still in the list.
    EXPECT_EQ(m_log, (Log{"update A", "start C", "start B", "update B"}));
    EXPECT_EQ(duringUpdate, 3u);  // marked, not yet erased
    EXPECT_EQ(Names(), (Log{"A", "B"}));
    EXPECT_TRUE(m_weak[2].expired());
}

TEST_F(WalkTest, RemovalDuringDraw)
{
    // Drawing follows the same rule as updating: B is removed before its turn and is not drawn,
    // while C is.
    At(0)->onDraw = Remove(1);
    test::RecordingViewport vp;
    EXPECT_TRUE(m_root->Draw(&vp));
    EXPECT_EQ(m_log, (Log{"draw A", "draw C"}));
    EXPECT_EQ(Names(), (Log{"A", "C"}));
}

TEST_F(WalkTest, RootReleasedDuringItsOwnWalk)
{
    std::weak_ptr<CWindow> weakRoot = m_root;
    // The handler clears the fixture's own pointer, which is the last owner once caller is reset
    // below. The root must keep itself alive until its OnTouchStart returns.
    std::shared_ptr<CWindow>* holder = &m_root;
    At(2)->onTouch = [holder] {
        holder->reset();
        return false;
    };
    std::shared_ptr<CWindow> caller = m_root;  // as the engine's pointer would
    CWindow* raw = caller.get();
    caller.reset();
    EXPECT_FALSE(raw->OnTouchStart(CPoint2D(1, 1)));
    // B and A are still asked after the root's last owner is gone, so the walk finishes normally
    // before the root is destroyed.
    EXPECT_EQ(m_log, (Log{"start C", "start B", "start A"}));
    EXPECT_TRUE(weakRoot.expired());
}

TEST_F(WalkTest, RemoveTakesTheFirstLiveEntryOnly)
{
    std::shared_ptr<CWindow> a = m_weak[0].lock();
    // The same window may be in the list twice. The removal below takes the entry at the front and
    // leaves the one at the end.
    m_root->AddWindow(a);
    EXPECT_EQ(Names(), (Log{"A", "B", "C", "A"}));
    m_root->RemoveWindow(a);
    EXPECT_EQ(Names(), (Log{"B", "C", "A"}));
    // A window that is not a child and an empty pointer are both ignored, and the list stays as it
    // was.
    m_root->RemoveWindow(std::make_shared<CWindow>());
    m_root->RemoveWindow(nullptr);
    EXPECT_EQ(Names(), (Log{"B", "C", "A"}));

    // Twice during one walk: both entries go.
    m_root->AddWindow(a);
    CWindow* root = m_root.get();
    std::weak_ptr<CWindow> weakA = a;
    // The list is now B, C, A, A. The first call marks one entry, which stays in place until the
    // walk ends, so the second call must pass over it and find the other; otherwise one A would
    // remain.
    At(1)->onUpdate = [root, weakA] {
        root->RemoveWindow(weakA.lock());
        root->RemoveWindow(weakA.lock());
    };
    m_root->Update(0.1f);
    EXPECT_EQ(Names(), (Log{"B", "C"}));
    EXPECT_EQ(a->GetParent(), m_root);
}

TEST(WindowTreeTest, InitTwiceDeInitialisesFirst)
{
    auto root = std::make_shared<CWindow>();
    root->AddWindow(std::make_shared<CWindow>());
    EXPECT_TRUE(root->Init());
    EXPECT_TRUE(root->m_initialised);
    EXPECT_EQ(root->m_children.size(), 1u);
    // The first Init keeps children added beforehand, since there was nothing to tear down. The
    // second finds the window initialised, runs DeInit first and so loses them: children have to
    // be added again after a repeated Init.
    EXPECT_TRUE(root->Init());
    EXPECT_TRUE(root->m_children.empty());
    EXPECT_TRUE(root->m_initialised);
}

TEST(WindowTreeTest, ScreenBoundsAddTheAncestorsOrigins)
{
    auto root = std::make_shared<CWindow>();
    auto panel = std::make_shared<CWindow>();
    auto leaf = std::make_shared<CWindow>();
    root->SetBounds(1, 2, 320, 480);
    panel->SetBounds(10, 20, 100, 100);
    leaf->SetBounds(5, 5, 30, 40);
    root->AddWindow(panel);
    panel->AddWindow(leaf);
    // x is 1 + 10 + 5 = 16 and y is 2 + 20 + 5 = 27. The size is the leaf's own.
    CRectangle r = leaf->GetScreenBounds();
    EXPECT_EQ(r.m_x, 16.0f);
    EXPECT_EQ(r.m_y, 27.0f);
    EXPECT_EQ(r.m_width, 30.0f);
    EXPECT_EQ(r.m_height, 40.0f);

    // A removed window keeps its parent link and still follows it.
    panel->RemoveWindow(leaf);
    EXPECT_EQ(leaf->GetParent(), panel);
    panel->MoveTo(50, 50);
    EXPECT_EQ(leaf->GetScreenBounds().m_x, 56.0f);
    root->RemoveWindow(panel);
    // This releases the last owner of the panel. The leaf's link to its parent does not own it, so
    // the link goes empty and the leaf's screen position falls back to its own x of 5.
    panel.reset();
    EXPECT_FALSE(leaf->GetParent());
    EXPECT_EQ(leaf->GetScreenBounds().m_x, 5.0f);
}

TEST(WindowTreeTest, PointInBoundsIsHalfOpenOnTheOwnBounds)
{
    auto root = std::make_shared<CWindow>();
    root->SetBounds(100, 100, 10, 10);
    auto w = std::make_shared<CWindow>();
    w->SetBounds(0, 0, 10, 10);
    root->AddWindow(w);
    EXPECT_TRUE(w->PointInBounds(CPoint2D(0, 0)));
    EXPECT_TRUE(w->PointInBounds(CPoint2D(9.99f, 9.99f)));
    // The right edge lies at 0 + 10 = 10 and is outside, while the left edge at 0 is inside. Two
    // windows side by side therefore do not both claim a point on their shared edge.
    EXPECT_FALSE(w->PointInBounds(CPoint2D(10, 5)));
    EXPECT_FALSE(w->PointInBounds(CPoint2D(105, 105)));  // parent-relative, as they are
}

TEST(WindowTreeTest, HiddenWindowsDrawNothing)
{
    Log log;
    auto root = std::make_shared<CWindow>();
    auto panel = std::make_shared<Probe>("panel", &log);
    auto inner = std::make_shared<Probe>("inner", &log);
    auto other = std::make_shared<Probe>("other", &log);
    root->AddWindow(panel);
    root->AddWindow(other);
    panel->AddWindow(inner);
    test::RecordingViewport vp;
    EXPECT_TRUE(root->Draw(&vp));
    EXPECT_EQ(log, (Log{"draw panel", "draw inner", "draw other"}));

    log.clear();
    panel->m_hidden = true;
    EXPECT_TRUE(root->Draw(&vp));
    // A probe logs before its base class can check anything, so the missing line shows that the
    // parent skips a hidden child without calling its Draw. The panel's own child is left out with
    // it.
    EXPECT_EQ(log, Log{"draw other"});
    root->m_hidden = true;
    log.clear();
    // A hidden window that is drawn directly returns false, whereas a visible one with a hidden
    // child still returns true.
    EXPECT_FALSE(root->Draw(&vp));
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(vp.m_calls.empty());
}

TEST(WindowTreeTest, AddWindowIgnoresAnEmptyChild)
{
    auto root = std::make_shared<CWindow>();
    root->AddWindow(nullptr);
    EXPECT_TRUE(root->m_children.empty());
}

TEST(WindowTreeDeathTest, AddWindowNeedsASharedOwner)
{
    // The threadsafe style runs the test program anew for the death check instead of just forking,
    // which matters if other threads are running.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // A window on the stack has no shared pointer from which a child's parent link could be made.
    // The message names the window, so m_name is set first.
    CWindow unowned;
    unowned.m_name = "loose";
    EXPECT_DEATH(unowned.AddWindow(std::make_shared<CWindow>()), "\"loose\" is not owned by a shared pointer");
}

TEST(WindowTreeTest, EngineRootWindowGetsTheTouches)
{
    test::FactoryGuard factory;
    test::ScopedGlobal<std::string> dataPath(g_dataPath, FLAK_RESOURCE_DIR);
    test::ScopedGlobal<CSoundManager*> sound(g_soundManager, nullptr);
    test::ScopedGlobal<std::vector<std::shared_ptr<CBitmappedFont>>> fonts(g_fontManager.m_fonts);
    CGameEngine engine;
    // Declared after engine and so destroyed before it.
    test::ScopedGlobal<CGameEngine*> running(g_pGameEngine, &engine);
    engine.RegisterClasses();
    g_factory.RegisterClass<CCamera>("Camera");
    ASSERT_TRUE(engine.Init());
    // Stops the test if there is no root window, since the lines below go straight through the
    // pointer.
    ASSERT_TRUE(engine.m_window);
    EXPECT_EQ(engine.m_window->m_bounds.m_width, 320.0f);
    EXPECT_EQ(engine.m_window->m_bounds.m_height, 480.0f);
    EXPECT_EQ(g_fontManager.m_fonts.size(), 5u);

    Log log;
    auto probe = std::make_shared<Probe>("probe", &log);
    engine.m_window->AddWindow(probe);
    TouchInfo touch;
    touch.m_point = CPoint2D(160, 240);
    // The touch is a local passed by address and the log is checked right after the three calls.
    // The events therefore have to be delivered before PostEvent returns.
    engine.PostEvent("TouchStart", "", 0, 0, &touch);
    engine.PostEvent("TouchMove", "", 0, 0, &touch);
    engine.PostEvent("TouchEnd", "", 0, 0, &touch);
    EXPECT_EQ(log, (Log{"start probe", "move probe", "end probe"}));
    EXPECT_EQ(probe->lastPoint.m_x, 160.0f);
    EXPECT_EQ(probe->lastPoint.m_y, 240.0f);
}

}  // namespace
