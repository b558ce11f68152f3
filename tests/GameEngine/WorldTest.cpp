/*
 * Drives CWorld through single frames and compares a log of what its entities did, above all when
 * the entity list changes in the middle of an update. Test actors write their name when an update
 * starts, the name with a dot when it ends and with a tilde when they are destroyed, all into the
 * one log of the fixture. A script gives actors an action, the first frame runs it, and a second
 * frame shows the list that is left. The last tests put in a null entity and expect the program to
 * stop.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameEngine/Entity.h"
#include "GameEngine/World.h"

namespace {

using Log = std::vector<std::string>;

// An entity that logs its updates and runs a scripted action in its first.
class Actor : public CEntity
{
public:
    Actor(Log& log, std::string name) : m_log(log) { m_name = std::move(name); }
    ~Actor() override { m_log.push_back(m_name + "~"); }

    bool Update(float dt) override
    {
        m_log.push_back(m_name);
        if (m_action) {
            // Moved to a local and cleared before the call, so the action runs once and a nested
            // update of this actor would find none.
            auto action = std::move(m_action);
            m_action = nullptr;
            action();
        }
        CEntity::Update(dt);
        // Touches the entity after its action, as real entities do.
        m_updates += 1;
        // Reads m_name after the action, so the world must keep an entity alive until its update
        // returns, even when the action removed it.
        m_log.push_back(m_name + ".");
        return true;
    }
    void PreInit() override { m_log.push_back(m_name + ".PreInit"); }

    Log& m_log;
    std::function<void()> m_action;
    int m_updates = 0;
};

class WorldTest : public testing::Test
{
public:
    // Makes an actor the world does not know yet; scripts use it to add D in mid-frame. Only a
    // weak pointer is kept, so the fixture does not prolong its life.
    std::shared_ptr<Actor> Make(const std::string& name)
    {
        auto actor = std::make_shared<Actor>(m_log, name);
        m_made.push_back(actor);
        return actor;
    }

    std::shared_ptr<Actor> Add(const std::string& name)
    {
        auto actor = Make(name);
        m_world.AddEntity(actor);
        return actor;
    }

    // The names updated by one frame, without the end-of-update marks.
    Log Frame()
    {
        // Drops what earlier steps logged, such as the "~" of actors from the previous row.
        m_log.clear();
        m_world.Update(0.016f);
        Log updated;
        for (const std::string& entry : m_log)
            if (entry.back() != '.' && entry.back() != '~')
                updated.push_back(entry);
        return updated;
    }

    // Declared before m_world: members are destroyed in reverse order, and actors released by the
    // world still write to this log.
    Log m_log;
    CWorld m_world;
    std::vector<std::weak_ptr<Actor>> m_made;
};

struct WalkRow
{
    const char* name;
    std::function<void(WorldTest&, CWorld&, std::shared_ptr<Actor>&, std::shared_ptr<Actor>&,
                       std::shared_ptr<Actor>&)>
        script;
    Log thisFrame;
    Log nextFrame;
};

// An entity added while others are still ahead is updated in the same frame; one added by the last
// entity waits for the next.
TEST_F(WorldTest, WalkTable)
{
    const WalkRow rows[] = {
        {"B removes itself",
         [](WorldTest&, CWorld& w, auto&, auto& b, auto&) {
             // A raw pointer, because an action holding a shared pointer to its own entity would
             // be a cycle and keep B alive.
             b->m_action = [&w, raw = b.get()] { w.RemoveEntity(raw->shared_from_this()); };
         },
         {"A", "B", "C"},
         {"A", "C"}},
        {"A removes B, its successor",
         [](WorldTest&, CWorld& w, auto& a, auto& b, auto&) {
             a->m_action = [&w, weakB = std::weak_ptr<Actor>(b)] { w.RemoveEntity(weakB.lock()); };
         },
         {"A", "C"},
         {"A", "C"}},
        {"A adds D while not last",
         [](WorldTest& t, CWorld& w, auto& a, auto&, auto&) {
             a->m_action = [&t, &w] { w.AddEntity(t.Make("D")); };
         },
         {"A", "B", "C", "D"},
         {"A", "B", "C", "D"}},
        {"the last entity adds D",
         [](WorldTest& t, CWorld& w, auto&, auto&, auto& c) {
             c->m_action = [&t, &w] { w.AddEntity(t.Make("D")); };
         },
         {"A", "B", "C"},
         {"A", "B", "C", "D"}},
        {"A removes C, then B, now last, adds D",
         [](WorldTest& t, CWorld& w, auto& a, auto& b, auto& c) {
             // Removing C makes B the last entity, so the D that B adds has to wait: A, B in this
             // frame, then A, B, D.
             a->m_action = [&w, weakC = std::weak_ptr<Actor>(c)] { w.RemoveEntity(weakC.lock()); };
             b->m_action = [&t, &w] { w.AddEntity(t.Make("D")); };
         },
         {"A", "B"},
         {"A", "B", "D"}},
        {"A removes itself and its successor",
         [](WorldTest&, CWorld& w, auto& a, auto& b, auto&) {
             a->m_action = [&w, raw = a.get(), weakB = std::weak_ptr<Actor>(b)] {
                 w.RemoveEntity(raw->shared_from_this());
                 w.RemoveEntity(weakB.lock());
             };
         },
         {"A", "C"},
         {"C"}},
        {"B clears the world",
         [](WorldTest&, CWorld& w, auto&, auto& b, auto&) { b->m_action = [&w] { w.ClearEntities(); }; },
         {"A", "B"},
         {}},
        {"B de-initialises the world, then adds D",
         [](WorldTest& t, CWorld& w, auto&, auto& b, auto&) {
             // Empties the list under the walk, then adds to it. B still finishes, C is skipped
             // and D starts in the next frame.
             b->m_action = [&t, &w] {
                 w.DeInit();
                 w.AddEntity(t.Make("D"));
             };
         },
         {"A", "B"},
         {"D"}},
        {"A drops every entity not saving while B is next",
         [](WorldTest&, CWorld& w, auto& a, auto&, auto& c) {
             // With only C saving, the call drops both the running A and its successor B, and the
             // walk must still find C.
             c->m_bSaving = true;
             a->m_action = [&w] { w.RemoveAllNonSaving(); };
         },
         {"A", "C"},
         {"C"}},
    };

    for (const WalkRow& row : rows) {
        SCOPED_TRACE(row.name);
        m_world.ClearEntities();
        std::shared_ptr<Actor> a = Add("A"), b = Add("B"), c = Add("C");
        row.script(*this, m_world, a, b, c);
        // Only the world holds the entities during the walk.
        a.reset();
        b.reset();
        c.reset();
        EXPECT_EQ(Frame(), row.thisFrame);
        // The actions are spent by now, so this frame shows just the list they left behind.
        EXPECT_EQ(Frame(), row.nextFrame);
    }
    m_world.ClearEntities();
}

TEST_F(WorldTest, SelfRemovalDroppingTheLastReferenceEndsAfterItsUpdate)
{
    Add("A");
    std::shared_ptr<Actor> b = Add("B");
    Add("C");
    b->m_action = [this, raw = b.get()] { m_world.RemoveEntity(raw->shared_from_this()); };
    std::weak_ptr<Actor> watch = b;
    b.reset();

    m_log.clear();
    m_world.Update(0.016f);
    EXPECT_TRUE(watch.expired());
    // "B~" stands after "B." and before "C": the removed entity is released once its own update is
    // over, not at the end of the frame.
    EXPECT_EQ(m_log, (Log{"A", "A.", "B", "B.", "B~", "C", "C."}));
}

TEST_F(WorldTest, UpdateFromInsideAnUpdateDoesNothing)
{
    auto a = Add("A");
    Add("B");
    // If the inner call walked the list, A and B would be logged a second time.
    a->m_action = [this] { m_world.Update(0.016f); };
    EXPECT_EQ(Frame(), (Log{"A", "B"}));
    EXPECT_TRUE(m_world.Update(0.016f));
}

TEST_F(WorldTest, FindEntityReturnsTheFirstAdded)
{
    auto first = Add("Missile");
    auto second = Add("Missile");
    Add("Gunner");
    EXPECT_EQ(m_world.FindEntity("Missile"), first);
    EXPECT_EQ(m_world.FindEntity("Gunner")->m_name, "Gunner");
    EXPECT_EQ(m_world.FindEntity("Bonus"), nullptr);
}

TEST_F(WorldTest, RemoveEntityRemovesTheFirstOfDuplicatesAndIgnoresAbsent)
{
    auto a = Add("A");
    auto b = Add("B");
    // The same pointer goes in twice, giving A, B, A; one removal must leave B, A.
    m_world.AddEntity(a);
    ASSERT_EQ(m_world.m_entities.size(), 3u);

    m_world.RemoveEntity(Make("X"));
    m_world.RemoveEntity(nullptr);
    EXPECT_EQ(m_world.m_entities.size(), 3u);

    m_world.RemoveEntity(a);
    ASSERT_EQ(m_world.m_entities.size(), 2u);
    EXPECT_EQ(m_world.m_entities.front(), b);
    EXPECT_EQ(m_world.m_entities.back(), a);
}

TEST_F(WorldTest, RemoveAllNonSavingKeepsTheSavingOnesInOrder)
{
    auto gun = Add("Gunner");
    auto first = Add("Missile1");
    auto second = Add("Missile2");
    first->m_bSaving = true;
    second->m_bSaving = true;
    m_log.clear();
    m_world.RemoveAllNonSaving();
    ASSERT_EQ(m_world.m_entities.size(), 2u);
    EXPECT_EQ(m_world.m_entities.front(), first);
    EXPECT_EQ(m_world.m_entities.back(), second);
    EXPECT_TRUE(m_log.empty());
}

TEST_F(WorldTest, PreInitAllEntitiesRunsInOrder)
{
    Add("A");
    Add("B");
    m_log.clear();
    m_world.PreInitAllEntities();
    EXPECT_EQ(m_log, (Log{"A.PreInit", "B.PreInit"}));
}

TEST_F(WorldTest, InitAndDeInit)
{
    m_world.m_bKeepEntities = true;
    EXPECT_FALSE(m_world.Init());
    EXPECT_FALSE(m_world.m_bKeepEntities);
    Add("A");
    m_log.clear();
    EXPECT_FALSE(m_world.DeInit());
    EXPECT_TRUE(m_world.m_entities.empty());
    // The pointer returned by Add was dropped, so the world held the last reference and DeInit
    // destroyed A.
    EXPECT_EQ(m_log, (Log{"A~"}));
}

TEST_F(WorldTest, ClearEntitiesCallsNothingOnThem)
{
    // Held here so that no "A~" appears; an empty log then means that no logged method ran either.
    auto a = Add("A");
    m_log.clear();
    m_world.ClearEntities();
    EXPECT_TRUE(m_world.m_entities.empty());
    EXPECT_TRUE(m_log.empty());
}

TEST(WorldDeathTest, AddingNothingStopsTheProgram)
{
    CWorld world;
    EXPECT_DEATH(world.AddEntity(nullptr), "empty entity");
}

TEST(WorldDeathTest, AnEmptyEntryStopsTheUpdate)
{
    CWorld world;
    // Pushed straight into the list, since AddEntity would stop the program first.
    world.m_entities.push_back(nullptr);
    EXPECT_DEATH(world.Update(0.1f), "empty entity");
}

}  // namespace
