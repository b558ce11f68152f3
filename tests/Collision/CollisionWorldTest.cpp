/*
 * Exercises CCollisionWorld against real ODE geometry: what a ray query reports, how boxes move,
 * resize and leave, and what survives a shutdown. The fixture starts a fresh world for each test;
 * MakeBox creates a box in its space and lists the node, Ray refills the shared m_hits, and
 * HitNodes and HitOf read that list back through m_data2. No test relies on the order of several
 * hits. The shutdown and debug-draw tests build their own worlds, since they end or restart one,
 * or need a game engine with a scene in place before the node is added.
 */
#include <cmath>
#include <limits>
#include <memory>
#include <set>
#include <vector>

#include <gtest/gtest.h>

#include "Collision/CollisionWorld.h"
#include "GameEngine/GameEngine.h"
#include "GraphicsEngine/LinesNode.h"
#include "GraphicsEngine/SceneNode.h"
#include "support/TestSupport.h"

namespace {

// These feed the bad-input tests. A NaN compares false with everything, so a plain check such as x
// < 0 does not catch it.
constexpr float kInf = std::numeric_limits<float>::infinity();
constexpr float kNaN = std::numeric_limits<float>::quiet_NaN();

class CollisionWorldTest : public testing::Test
{
protected:
    // A fatal failure in SetUp makes gtest skip the test body, so no test runs on a world without
    // a space.
    void SetUp() override { ASSERT_TRUE(m_world.Init()); }

    // size holds full side lengths: 10 at y = 100 spans 95 to 105. CreateBox is what puts the box
    // into the space, where rays find it; AddNode enters the node in the world's own list.
    std::shared_ptr<CCollisionNode> MakeBox(const CVector& pos, const CVector& size, bool add = true)
    {
        // The delegate is left empty because a ray query collects hits without calling handlers.
        auto node = std::make_shared<CCollisionNode>(FastDelegate1<CollisionInfo&>());
        node->CreateBox(m_world.m_space, m_world.m_world, pos, size, 0.0f);
        if (add)
            m_world.AddNode(node);
        return node;
    }

    // Each call replaces m_hits, so a test must read one query's hits before making the next.
    bool Ray(const CVector& origin, const CVector& dir, float length = 10000.0f)
    {
        return m_world.RayCollides(origin, dir, length, m_hits);
    }

    // A set makes the comparison independent of hit order, but it also merges duplicates, so tests
    // check the size of m_hits as well.
    std::set<void*> HitNodes() const
    {
        std::set<void*> nodes;
        for (const CollisionInfo& hit : m_hits)
            nodes.insert(hit.m_data2);
        return nodes;
    }

    // The pointer leads into m_hits and goes stale at the next Ray. A node that was not hit gives
    // null.
    const CollisionInfo* HitOf(const std::shared_ptr<CCollisionNode>& node) const
    {
        for (const CollisionInfo& hit : m_hits)
            if (hit.m_data2 == node.get())
                return &hit;
        return nullptr;
    }

    CCollisionWorld m_world;
    CollisionInfoList m_hits;
};

// Floats near 200 lie about 0.000015 apart, so the tolerance allows a few rounding steps. The
// checks are non-fatal, so one failure still shows the other components.
void ExpectVector(const CVector& v, float x, float y, float z)
{
    EXPECT_NEAR(v.m_x, x, 1e-4);
    EXPECT_NEAR(v.m_y, y, 1e-4);
    EXPECT_NEAR(v.m_z, z, 1e-4);
}

// Contacts lie on the faces the ray enters: 100 - 10/2 = 95 and 200 - 20/2 = 190. The normal
// points back against the ray, and m_data1 stays null because the box's node is in m_data2.
TEST_F(CollisionWorldTest, RayThroughTwoBoxesReportsBothWithEntryContacts)
{
    auto nearBox = MakeBox(CVector(0, 100, 0), CVector(10, 10, 10));
    auto farBox = MakeBox(CVector(0, 200, 0), CVector(20, 20, 20));

    EXPECT_TRUE(Ray(CVector(0, 0, 0), CVector(0, 1, 0)));
    ASSERT_EQ(m_hits.size(), 2u);
    EXPECT_EQ(HitNodes(), (std::set<void*>{nearBox.get(), farBox.get()}));
    for (const CollisionInfo& hit : m_hits) {
        EXPECT_EQ(hit.m_data1, nullptr);
        ExpectVector(hit.m_normal, 0, -1, 0);
    }
    ExpectVector(HitOf(nearBox)->m_position, 0, 95, 0);
    ExpectVector(HitOf(farBox)->m_position, 0, 190, 0);
}

TEST_F(CollisionWorldTest, MissReturnsFalseAndClearsEarlierHits)
{
    MakeBox(CVector(0, 100, 0), CVector(10, 10, 10));
    // This hit must come first; on a list that was empty anyway, the later check would prove
    // nothing.
    ASSERT_TRUE(Ray(CVector(0, 0, 0), CVector(0, 1, 0)));
    ASSERT_FALSE(m_hits.empty());

    EXPECT_FALSE(Ray(CVector(0, 0, 0), CVector(0, -1, 0)));
    EXPECT_TRUE(m_hits.empty());
}

TEST_F(CollisionWorldTest, MovedBoxIsFoundAtItsNewPlace)
{
    auto box = MakeBox(CVector(0, 100, 0), CVector(10, 10, 10));
    box->SetLocation(CVector(100, 0, 0));
    ExpectVector(box->GetLocation(), 100, 0, 0);
    // The wireframe follows the box even though debug drawing was not turned on for this world.
    ExpectVector(box->m_wireframe->m_position, 100, 0, 0);

    EXPECT_FALSE(Ray(CVector(0, 0, 0), CVector(0, 1, 0)));
    EXPECT_TRUE(Ray(CVector(0, 0, 0), CVector(1, 0, 0)));
    ASSERT_EQ(m_hits.size(), 1u);
    ExpectVector(m_hits[0].m_position, 95, 0, 0);
}

// The ray runs at x = 5. A side of 2 covers -1 to 1 and is missed; a side of 20 covers -10 to 10
// and is entered at 100 - 10 = 90.
TEST_F(CollisionWorldTest, ResizedBoxIsHitByItsNewSize)
{
    auto box = MakeBox(CVector(0, 100, 0), CVector(2, 2, 2));
    EXPECT_FALSE(Ray(CVector(5, 0, 0), CVector(0, 1, 0)));

    box->ResizeBox(CVector(20, 20, 20));
    ExpectVector(box->m_wireframe->m_scale, 20, 20, 20);
    EXPECT_TRUE(Ray(CVector(5, 0, 0), CVector(0, 1, 0)));
    ASSERT_EQ(m_hits.size(), 1u);
    ExpectVector(m_hits[0].m_position, 5, 90, 0);
}

// Removal takes the node off the list and its box out of the space. These are two separate
// records, which is why the node can be listed again at the end and still not be hit.
TEST_F(CollisionWorldTest, RemovedNodeIsNotHitAndRemovingTwiceIsHarmless)
{
    auto box = MakeBox(CVector(0, 100, 0), CVector(10, 10, 10));
    m_world.RemoveNode(box);
    m_world.RemoveNode(box);
    EXPECT_TRUE(m_world.m_nodes.empty());
    EXPECT_FALSE(Ray(CVector(0, 0, 0), CVector(0, 1, 0)));

    // Listing it again does not put its box back into the space.
    m_world.AddNode(box);
    EXPECT_EQ(m_world.m_nodes.size(), 1u);
    EXPECT_FALSE(Ray(CVector(0, 0, 0), CVector(0, 1, 0)));
}

TEST_F(CollisionWorldTest, RemoveAllNodesEmptiesTheWorld)
{
    MakeBox(CVector(0, 100, 0), CVector(10, 10, 10));
    MakeBox(CVector(0, 200, 0), CVector(10, 10, 10));
    m_world.RemoveAllNodes();
    EXPECT_TRUE(m_world.m_nodes.empty());
    EXPECT_FALSE(Ray(CVector(0, 0, 0), CVector(0, 1, 0)));
}

// The face at y = -5 lies behind the origin, so the single contact is on the far side at y = 5.
TEST_F(CollisionWorldTest, OriginInsideABoxHitsItsExitFace)
{
    auto box = MakeBox(CVector(0, 0, 0), CVector(10, 10, 10));
    EXPECT_TRUE(Ray(CVector(0, 0, 0), CVector(0, 1, 0)));
    ASSERT_EQ(m_hits.size(), 1u);
    EXPECT_EQ(m_hits[0].m_data2, box.get());
    ExpectVector(m_hits[0].m_position, 0, 5, 0);
}

// The near face is at 19995, past the default length of 10000.
TEST_F(CollisionWorldTest, BoxBeyondTheRayLengthIsNotHit)
{
    MakeBox(CVector(0, 20000, 0), CVector(10, 10, 10));
    EXPECT_FALSE(Ray(CVector(0, 0, 0), CVector(0, 1, 0)));
}

// The near face is at 295, within 10000 but beyond 150. The third query shows that the short
// length of the second does not stick.
TEST_F(CollisionWorldTest, EveryQueryAppliesItsOwnLength)
{
    MakeBox(CVector(0, 300, 0), CVector(10, 10, 10));
    EXPECT_TRUE(Ray(CVector(0, 0, 0), CVector(0, 1, 0), 10000.0f));
    EXPECT_FALSE(Ray(CVector(0, 0, 0), CVector(0, 1, 0), 150.0f));
    EXPECT_TRUE(Ray(CVector(0, 0, 0), CVector(0, 1, 0), 10000.0f));
}

// The box surrounds the origin, so a ray in any direction would hit it; a false result therefore
// means the direction was refused. The lengths tried put the limit between 0.0000005 and 0.000002.
TEST_F(CollisionWorldTest, UnusableDirectionsHitNothingAndMakeNoRay)
{
    MakeBox(CVector(0, 0, 0), CVector(10, 10, 10));
    const CVector directions[] = {
        CVector(0, 0, 0), CVector(kNaN, 0, 0), CVector(0, kNaN, 1), CVector(kInf, 0, 0),
        CVector(0, -kInf, 0), CVector(1e-7f, 0, 0), CVector(0, 0, 5e-7f),
    };
    for (const CVector& dir : directions) {
        // A leftover entry is planted each time, so the list must be cleared even when the query
        // is refused early.
        m_hits.assign(1, CollisionInfo());
        EXPECT_FALSE(Ray(CVector(0, 0, 0), dir)) << dir.m_x << " " << dir.m_y << " " << dir.m_z;
        EXPECT_TRUE(m_hits.empty());
        // This holds because no usable query has run yet in this world. The usable direction
        // therefore has to stay after the loop.
        EXPECT_EQ(m_world.m_ray, nullptr);
    }
    // A short but usable direction still works.
    EXPECT_TRUE(Ray(CVector(0, 0, 0), CVector(0, 2e-6f, 0)));
}

TEST_F(CollisionWorldTest, HarmlessOddRayInputsDoNotStopTheQuery)
{
    MakeBox(CVector(0, 100, 0), CVector(10, 10, 10));
    EXPECT_FALSE(Ray(CVector(kNaN, 0, 0), CVector(0, 1, 0)));
    EXPECT_FALSE(Ray(CVector(0, 0, 0), CVector(0, 1, 0), kNaN));
    EXPECT_FALSE(Ray(CVector(0, 0, 0), CVector(0, 1, 0), -5.0f));
    // The ordinary query at the end shows that no NaN or negative value is left behind to spoil
    // later rays.
    EXPECT_TRUE(Ray(CVector(0, 0, 0), CVector(0, 1, 0)));
}

// Creating and resizing must both clean each side on its own: (-1, NaN, 5) becomes (0, 0, 5),
// keeping the good value.
TEST_F(CollisionWorldTest, NaNAndNegativeSideLengthsCountAsZero)
{
    auto box = MakeBox(CVector(0, 100, 0), CVector(-1, kNaN, 5));
    dVector3 lengths;
    dGeomBoxGetLengths(box->m_box, lengths);
    EXPECT_EQ(lengths[0], 0);
    EXPECT_EQ(lengths[1], 0);
    EXPECT_EQ(lengths[2], 5);
    // The flattened box lies right on the ray's line and still gives no hit.
    EXPECT_FALSE(Ray(CVector(0, 0, 0), CVector(0, 1, 0)));

    box->ResizeBox(CVector(kNaN, -3, 2));
    dGeomBoxGetLengths(box->m_box, lengths);
    EXPECT_EQ(lengths[0], 0);
    EXPECT_EQ(lengths[1], 0);
    EXPECT_EQ(lengths[2], 2);

    box->ResizeBox(CVector(10, 10, 10));
    EXPECT_TRUE(Ray(CVector(0, 0, 0), CVector(0, 1, 0)));
}

// ODE treats removing a geom from a space it is not in as an error, so RemoveNode has to compare
// spaces first. The foreign box must stay hittable in its own world.
TEST_F(CollisionWorldTest, RemovingANodeOfAnotherSpaceLeavesBothSpacesAlone)
{
    CCollisionWorld other;
    ASSERT_TRUE(other.Init());
    auto foreign = std::make_shared<CCollisionNode>(FastDelegate1<CollisionInfo&>());
    foreign->CreateBox(other.m_space, other.m_world, CVector(0, 100, 0), CVector(10, 10, 10), 0.0f);
    m_world.RemoveNode(foreign);
    CollisionInfoList hits;
    EXPECT_TRUE(other.RayCollides(CVector(0, 0, 0), CVector(0, 1, 0), 10000.0f, hits));

    // Neither a node without a box nor one made outside any space stops it.
    auto boxless = std::make_shared<CCollisionNode>(FastDelegate1<CollisionInfo&>());
    m_world.RemoveNode(boxless);
    auto spaceless = std::make_shared<CCollisionNode>(FastDelegate1<CollisionInfo&>());
    spaceless->CreateBox(nullptr, nullptr, CVector(0, 0, 0), CVector(1, 1, 1), 0.0f);
    m_world.AddNode(spaceless);
    m_world.RemoveNode(spaceless);
    m_world.RemoveNode(nullptr);
    EXPECT_TRUE(m_world.m_nodes.empty());
}

// The node is listed once and given a box twice. The old place must be empty and the new one must
// give a single hit, so the first box may not linger in the space.
TEST_F(CollisionWorldTest, CreatingABoxTwiceReplacesTheFirst)
{
    auto box = MakeBox(CVector(0, 100, 0), CVector(10, 10, 10));
    box->CreateBox(m_world.m_space, m_world.m_world, CVector(100, 0, 0), CVector(10, 10, 10), 0.0f);
    EXPECT_FALSE(Ray(CVector(0, 0, 0), CVector(0, 1, 0)));
    EXPECT_TRUE(Ray(CVector(0, 0, 0), CVector(1, 0, 0)));
    EXPECT_EQ(m_hits.size(), 1u);
}

TEST(CollisionShutdownTest, NodesOutlivingShutdownAreDestroyedCleanly)
{
    // Both pointers are declared outside the block so that the nodes outlive the world.
    std::shared_ptr<CCollisionNode> listed, unlisted;
    {
        CCollisionWorld world;
        ASSERT_TRUE(world.Init());
        listed = std::make_shared<CCollisionNode>(FastDelegate1<CollisionInfo&>());
        listed->CreateBox(world.m_space, world.m_world, CVector(0, 100, 0), CVector(10, 10, 10), 0.0f);
        world.AddNode(listed);
        unlisted = std::make_shared<CCollisionNode>(FastDelegate1<CollisionInfo&>());
        unlisted->CreateBox(world.m_space, world.m_world, CVector(0, 200, 0), CVector(10, 10, 10), 0.0f);
        CollisionInfoList hits;
        ASSERT_TRUE(world.RayCollides(CVector(0, 0, 0), CVector(0, 1, 0), 10000.0f, hits));

        // The second call finds everything already torn down and must do nothing.
        world.Shutdown();
        world.Shutdown();
        // Shutdown clears m_box in the nodes it has listed. It has no record of the other node,
        // whose pointer stays set.
        EXPECT_EQ(listed->m_box, nullptr);
        EXPECT_NE(unlisted->m_box, nullptr);
        EXPECT_EQ(world.m_space, nullptr);
        EXPECT_EQ(world.m_ray, nullptr);
        EXPECT_FALSE(world.RayCollides(CVector(0, 0, 0), CVector(0, 1, 0), 10000.0f, hits));
        world.RemoveNode(listed);
        world.RemoveNode(unlisted);
        // Without a box, setting a location has no effect and reading it gives zero.
        listed->SetLocation(CVector(1, 2, 3));
        ExpectVector(listed->GetLocation(), 0, 0, 0);
    }
    // The node destructors run here, after the world is gone, and must not touch its space.
    listed.reset();
    unlisted.reset();
}

TEST(CollisionShutdownTest, WorldCanStartAgainAfterShutdown)
{
    CCollisionWorld world;
    ASSERT_TRUE(world.Init());
    world.Shutdown();
    ASSERT_TRUE(world.Init());
    auto box = std::make_shared<CCollisionNode>(FastDelegate1<CollisionInfo&>());
    // The box is created after the second Init because the first space no longer exists.
    box->CreateBox(world.m_space, world.m_world, CVector(0, 100, 0), CVector(10, 10, 10), 0.0f);
    world.AddNode(box);
    CollisionInfoList hits;
    EXPECT_TRUE(world.RayCollides(CVector(0, 0, 0), CVector(0, 1, 0), 10000.0f, hits));
}

// Declaration order matters: the world is destroyed first, then the scoped global, then the engine
// it points to.
TEST(CollisionDebugDrawTest, WireframeHangsUnderTheSceneRootWhileListed)
{
    CGameEngine engine;
    test::ScopedGlobal<CGameEngine*> running(g_pGameEngine, &engine);
    engine.m_scene = std::make_shared<CSceneNode>();
    engine.m_scene->m_name = "ROOT";

    CCollisionWorld world;
    ASSERT_TRUE(world.Init());
    // The flag has to be set before AddNode, which hangs the wireframe under the scene root.
    world.m_bDebugDraw = true;
    auto box = std::make_shared<CCollisionNode>(FastDelegate1<CollisionInfo&>());
    box->CreateBox(world.m_space, world.m_world, CVector(1, 2, 3), CVector(10, 20, 30), 0.0f);
    world.AddNode(box);

    ASSERT_EQ(engine.m_scene->m_children.size(), 1u);
    EXPECT_EQ(engine.m_scene->m_children.front(), box->m_wireframe);
    // Twelve edges with two end points each make 24. The points stay those of a unit cube; scale
    // and position supply the size and place.
    ASSERT_EQ(box->m_wireframe->m_points.size(), 24u);
    ExpectVector(box->m_wireframe->m_scale, 10, 20, 30);
    ExpectVector(box->m_wireframe->m_position, 1, 2, 3);
    // Twelve edges of the unit cube: each pair differs in exactly one axis by 1.
    for (size_t i = 0; i < 24; i += 2) {
        const CVector& a = box->m_wireframe->m_points[i];
        const CVector& b = box->m_wireframe->m_points[i + 1];
        float dx = std::fabs(a.m_x - b.m_x), dy = std::fabs(a.m_y - b.m_y), dz = std::fabs(a.m_z - b.m_z);
        // With coordinates of 0.5 or -0.5 each difference is 0 or 1, so an edge sums to 1 while a
        // face diagonal would give 2.
        EXPECT_FLOAT_EQ(dx + dy + dz, 1.0f);
        EXPECT_FLOAT_EQ(std::fabs(a.m_x), 0.5f);
        EXPECT_FLOAT_EQ(std::fabs(b.m_z), 0.5f);
    }

    world.RemoveNode(box);
    EXPECT_TRUE(engine.m_scene->m_children.empty());
}

// A scene is in place here too, so its empty child list is due to the flag and not to a missing
// root.
TEST(CollisionDebugDrawTest, WithoutDebugDrawNothingIsHung)
{
    CGameEngine engine;
    test::ScopedGlobal<CGameEngine*> running(g_pGameEngine, &engine);
    engine.m_scene = std::make_shared<CSceneNode>();

    CCollisionWorld world;
    ASSERT_TRUE(world.Init());
    auto box = std::make_shared<CCollisionNode>(FastDelegate1<CollisionInfo&>());
    box->CreateBox(world.m_space, world.m_world, CVector(0, 0, 0), CVector(1, 1, 1), 0.0f);
    world.AddNode(box);
    EXPECT_TRUE(engine.m_scene->m_children.empty());
}

}  // namespace
