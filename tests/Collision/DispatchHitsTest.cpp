/*
 * Checks how DispatchHits turns ray hits into printed reports and handler calls, above all when a
 * handler removes another box midway. A Target owns its node, the node's delegate points back at
 * the Target, and m_owner tells whether that Target still lives. Tests shoot along the Y axis and
 * pass the hits on. Hits hold raw node pointers, so each must be matched to a listed node with a
 * living owner before anything is called.
 */
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Collision/CollisionWorld.h"
#include "GameEngine/Entity.h"

namespace {

// An entity with a box whose handler runs a scripted action.
class Target : public CEntity
{
public:
    // The counters are updated before the scripted action, so they are right whatever the action
    // removes.
    void OnCollision(CollisionInfo& info)
    {
        ++m_calls;
        m_lastHit = info.m_data2;
        if (m_onHit)
            m_onHit();
    }

    std::shared_ptr<CCollisionNode> m_node;
    std::function<void()> m_onHit;
    int m_calls = 0;
    void* m_lastHit = nullptr;
};

class DispatchHitsTest : public testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(m_world.Init()); }

    std::shared_ptr<Target> MakeTarget(const std::string& name, const CVector& pos)
    {
        auto target = std::make_shared<Target>();
        // The delegate keeps a raw pointer and does not prolong the target's life.
        target->m_node = std::make_shared<CCollisionNode>(MakeDelegate<&Target::OnCollision>(target.get()));
        target->m_node->m_name = name;
        // The target owns the node, so m_owner must not own the target in return; that cycle would
        // keep it from ever expiring.
        target->m_node->m_owner = target;
        target->m_node->CreateBox(m_world.m_space, m_world.m_world, pos, CVector(10, 10, 10), 0.0f);
        m_world.AddNode(target->m_node);
        return target;
    }

    // A query that hits prints "Collision!" itself, so tests of the dispatch output shoot before
    // they start capturing.
    CollisionInfoList Shoot()
    {
        CollisionInfoList hits;
        m_world.RayCollides(CVector(0, 0, 0), CVector(0, 1, 0), 10000.0f, hits);
        return hits;
    }

    CCollisionWorld m_world;
};

TEST_F(DispatchHitsTest, EveryHitBoxIsReportedAndItsHandlerRuns)
{
    auto a = MakeTarget("Missile", CVector(0, 100, 0));
    auto b = MakeTarget("Plane", CVector(0, 200, 0));
    CollisionInfoList hits = Shoot();
    ASSERT_EQ(hits.size(), 2u);

    testing::internal::CaptureStdout();
    int reported = m_world.DispatchHits(hits);
    std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(reported, 2);
    EXPECT_EQ(a->m_calls, 1);
    EXPECT_EQ(b->m_calls, 1);
    EXPECT_EQ(a->m_lastHit, a->m_node.get());
    // The printed position is the box's centre, y = 100, not the contact at y = 95.
    EXPECT_NE(out.find("Collision with box Missile, 0.00, 100.00, 0.00\n"), std::string::npos) << out;
    EXPECT_NE(out.find("Collision with box Plane, 0.00, 200.00, 0.00\n"), std::string::npos) << out;
}

TEST_F(DispatchHitsTest, HandlerRemovingTheOtherBoxAndDroppingItsEntityStopsItsCall)
{
    std::shared_ptr<Target> a = MakeTarget("A", CVector(0, 100, 0));
    std::shared_ptr<Target> b = MakeTarget("B", CVector(0, 200, 0));
    std::weak_ptr<Target> watchA = a, watchB = b;
    // The hit order is the space's, not the distance: whoever runs first
    // takes the other one down.
    auto takeDown = [this](std::shared_ptr<Target>& other) {
        // The pointer is already null if the other target was taken down earlier.
        if (!other)
            return;
        // The node is reached through the entity, so it must be removed before the entity is
        // dropped.
        m_world.RemoveNode(other->m_node);
        other.reset();
    };
    a->m_onHit = [&] { takeDown(b); };
    b->m_onHit = [&] { takeDown(a); };

    CollisionInfoList hits = Shoot();
    ASSERT_EQ(hits.size(), 2u);
    testing::internal::CaptureStdout();
    int reported = m_world.DispatchHits(hits);
    testing::internal::GetCapturedStdout();

    EXPECT_EQ(reported, 1);
    // Each expired() counts as 0 or 1, so a sum of 1 means exactly one target died.
    EXPECT_EQ(watchA.expired() + watchB.expired(), 1);
    std::shared_ptr<Target> survivor = a ? a : b;
    ASSERT_TRUE(survivor);
    EXPECT_EQ(survivor->m_calls, 1);
    EXPECT_EQ(m_world.m_nodes.size(), 1u);
}

TEST_F(DispatchHitsTest, BoxWhoseEntityIsGoneIsSkipped)
{
    auto a = MakeTarget("A", CVector(0, 100, 0));
    auto b = MakeTarget("B", CVector(0, 200, 0));
    CollisionInfoList hits = Shoot();
    ASSERT_EQ(hits.size(), 2u);

    // B is dropped while its box is still listed.
    std::shared_ptr<CCollisionNode> keepNode = b->m_node;
    b.reset();
    testing::internal::CaptureStdout();
    int reported = m_world.DispatchHits(hits);
    std::string out = testing::internal::GetCapturedStdout();

    EXPECT_EQ(reported, 1);
    EXPECT_EQ(a->m_calls, 1);
    EXPECT_EQ(out.find("box B"), std::string::npos);
}

// The address of hit is no node, so it must be compared with the list and not dereferenced. The
// second entry shows that a node in m_data1 is dispatched too, giving a count of 1.
TEST_F(DispatchHitsTest, UnlistedAndNullDataAreSkipped)
{
    auto a = MakeTarget("A", CVector(0, 100, 0));
    CollisionInfo hit;
    hit.m_data1 = nullptr;
    hit.m_data2 = &hit;  // not a listed node
    CollisionInfo both;
    both.m_data1 = a->m_node.get();
    both.m_data2 = nullptr;
    testing::internal::CaptureStdout();
    EXPECT_EQ(m_world.DispatchHits({hit, both}), 1);
    EXPECT_EQ(m_world.DispatchHits({}), 0);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(a->m_calls, 1);
}

TEST_F(DispatchHitsTest, BoxWithoutHandlerIsReportedButCallsNothing)
{
    auto owner = std::make_shared<CEntity>();
    auto node = std::make_shared<CCollisionNode>(FastDelegate1<CollisionInfo&>());
    // The owner is alive, so the hit counts, but the empty delegate must be tested before calling.
    node->m_owner = owner;
    node->CreateBox(m_world.m_space, m_world.m_world, CVector(0, 100, 0), CVector(10, 10, 10), 0.0f);
    m_world.AddNode(node);
    CollisionInfoList hits = Shoot();
    testing::internal::CaptureStdout();
    EXPECT_EQ(m_world.DispatchHits(hits), 1);
    testing::internal::GetCapturedStdout();
}

TEST_F(DispatchHitsTest, RayQueryPrintsCollisionWithoutNewline)
{
    // The target dies at once, yet its listed node is still hit: the query does not look at
    // owners.
    MakeTarget("A", CVector(0, 100, 0));
    testing::internal::CaptureStdout();
    CollisionInfoList hits = Shoot();
    CollisionInfoList none;
    m_world.RayCollides(CVector(0, 0, 0), CVector(0, -1, 0), 10000.0f, none);
    // One hit and one miss print the text once, without a line break.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "Collision!");
}

}  // namespace
