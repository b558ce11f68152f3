/*
 * Tests how the gunner turns tilt into an aim and how its arrow picks, points at and colours for a
 * missile. Tests write the accelerometer values, missiles or boss into the running world, call the
 * gunner's update, and read the results from the arrow node, its material and the camera target.
 * The aim is a point 5 units from the origin, shared by the arrow's position, the look direction
 * and the camera target except while a boss is followed. Since an update moves the camera, tests
 * that depend on the view set it before each one.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <memory>
#include <vector>

#include "Game/GunnerEntity.h"
#include "Game/MissileEntity.h"
#include "GameEngine/GameState.h"
#include "GraphicsEngine/Camera.h"
#include "GraphicsEngine/Material.h"
#include "GraphicsEngine/Mesh.h"
#include "GraphicsEngine/MeshNode.h"
#include "support/GameWorld.h"

namespace {

constexpr float kDt = 1.0f / 60;

// Both a game state and a finale provider, so it can sit on the engine's stack while the test
// switches the finale on and off.
class FinaleState : public CGameState, public IBossFinaleState
{
public:
    FinaleState() : CGameState("Playing") {}
    bool IsBossFinale() const override { return finale; }
    bool finale = false;
};

class GunnerTest : public testing::Test
{
protected:
    CGunnerEntity& Gun() { return *m_game.Engine().m_gunner; }

    // The colour the arrow's model was last given.
    unsigned ArrowColour()
    {
        // The top byte of the colour is the alpha and the lower three are red, green and blue. The
        // tests check the two parts separately.
        auto mesh = std::dynamic_pointer_cast<CMeshNode>(Gun().m_arrow->FindMeshNode());
        EXPECT_TRUE(mesh && mesh->m_mesh && mesh->m_mesh->m_material);
        return mesh ? mesh->m_mesh->m_material->m_diffuse : 0xDEADBEEF;
    }

    // Returns the missile so that a test can compare it with the arrow's target.
    std::shared_ptr<CMissileEntity> AddMissile(const CVector& pos)
    {
        auto missile = std::make_shared<CMissileEntity>();
        missile->m_name = "Missile";
        missile->Init(pos, CVector(1, 1, 1));
        m_game.World().AddEntity(missile);
        return missile;
    }

    // The centre is deliberately not zero: the aim must come from the difference to it, and a zero
    // difference must aim straight up whatever the raw values are.
    void Tilt(const CVector& difference)
    {
        CSkyfendGameEngine& engine = m_game.Engine();
        engine.m_accelCenter = CVector(0.25f, -0.5f, -0.75f);
        engine.m_accel = engine.m_accelCenter + difference;
    }

    // A tolerance of 0 asks for exactly equal components.
    void ExpectNear(const CVector& got, const CVector& want, float tolerance = 1e-3f)
    {
        EXPECT_NEAR(got.m_x, want.m_x, tolerance);
        EXPECT_NEAR(got.m_y, want.m_y, tolerance);
        EXPECT_NEAR(got.m_z, want.m_z, tolerance);
    }

    test::GameWorld m_game;
};

}  // namespace

TEST_F(GunnerTest, TheLaunchBuildsTheGunAndItsArrow)
{
    ASSERT_TRUE(m_game.Engine().m_gunner);
    EXPECT_EQ(Gun().m_name, "Gunner");
    EXPECT_FALSE(Gun().IsEnemy());
    EXPECT_EQ(m_game.SceneCount("Arrow"), 1u);
    ASSERT_TRUE(Gun().m_arrow);
    EXPECT_TRUE(Gun().m_arrow->FindMeshNode());
    ExpectNear(Gun().m_arrow->m_position, CVector(0, 5, 0), 0);
    ExpectNear(m_game.Camera().m_target, CVector(0, 5, 0), 0);
    // It points up, along its own +z.
    EXPECT_GT(Gun().m_arrow->m_rotation.m_matrix[9], 0.999f);
}

TEST_F(GunnerTest, ArrowLife)
{
    // Takes the launched gun's arrow out of the scene, so the counts below see only the new gun's.
    m_game.Scene().m_children.clear();
    auto gun = std::make_shared<CGunnerEntity>();
    // Moved away first, to show that initialising resets the camera's target.
    m_game.Camera().m_target = CVector(7, 7, 7);
    EXPECT_TRUE(gun->Init(CVector(0, 0, 0), CVector(0, 0, 0)));
    EXPECT_EQ(m_game.SceneCount("Arrow"), 1u);
    ExpectNear(gun->m_arrow->m_position, CVector(0, 5, 0), 0);
    ExpectNear(m_game.Camera().m_target, CVector(0, 5, 0), 0);

    // Keeps the old node alive to the end, so the later comparison cannot be fooled by a new node
    // at the same address.
    std::shared_ptr<CSceneNode> first = gun->m_arrow;
    gun->Init(CVector(0, 0, 0), CVector(0, 0, 0));
    // A repeated initialisation keeps an arrow that is still in the scene; only after the scene
    // was emptied is a new one made.
    EXPECT_EQ(gun->m_arrow, first);
    EXPECT_EQ(m_game.SceneCount("Arrow"), 1u);

    // A new briefing: the scene was emptied, the gun is updated once, then
    // initialised again.
    m_game.Scene().m_children.clear();
    EXPECT_TRUE(gun->Update(0));
    gun->Init(CVector(0, 0, 0), CVector(0, 0, 0));
    EXPECT_EQ(m_game.SceneCount("Arrow"), 1u);
    EXPECT_NE(gun->m_arrow, first);

    EXPECT_TRUE(gun->DeInit());
    EXPECT_EQ(m_game.SceneCount("Arrow"), 0u);
}

TEST_F(GunnerTest, AimTable)
{
    struct Row
    {
        float sensitivity;
        CVector difference;
        CVector aim;
    };
    // At sensitivity 0.5 a tilt of 1/3 turns the aim 40 degrees: 5 sin 40 = 3.214 and 5 cos 40 =
    // 3.830. At sensitivity 0 a tilt of 0.2 gives 12 degrees, so x is 5 sin 12 = 1.040. With both
    // axes at the 40 degree limit, z is 5 sin 40, y is 5 cos 40 cos 40 = 2.934 and x is 5 cos 40
    // sin 40 = 2.462, with the signs of the tilt.
    const Row rows[] = {
        {0.5f, CVector(0, 0, 0), CVector(0, 5, 0)},
        {0.5f, CVector(1.0f / 3, 0, 0), CVector(3.214f, 3.830f, 0)},
        {0.5f, CVector(0, 1.0f / 3, 0), CVector(0, 3.830f, 3.214f)},
        {0.0f, CVector(0.2f, 0, 0), CVector(1.040f, 4.891f, 0)},
        {1.0f, CVector(-1, -1, 0), CVector(-2.462f, 2.934f, -3.214f)},
        // Beyond the clamp nothing changes.
        {1.0f, CVector(-3, -5, 9), CVector(-2.462f, 2.934f, -3.214f)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.sensitivity << ", " << row.difference.m_x << " "
                                        << row.difference.m_y);
        m_game.Engine().m_tiltSensitivity = row.sensitivity;
        Tilt(row.difference);
        EXPECT_TRUE(Gun().Update(kDt));
        ExpectNear(Gun().m_arrow->m_position, row.aim);
        ExpectNear(m_game.Camera().m_target, row.aim);
        ExpectNear(Gun().m_lookDir, row.aim);
    }
}

TEST_F(GunnerTest, ArrowTable)
{
    struct Row
    {
        std::vector<float> heights;
        int target;  // index into heights, -1 for none
        unsigned colour;
    };
    const unsigned red = 0xFF0000, yellow = 0xFFFF00, green = 0x00FF00;
    // The rows fit a walk in the order added, where a missile lower than all before it sets the
    // colour but becomes the target only from height 10 up. So {5, 200} has no target, as 200 is
    // not lower than 5, while {200, 5, 300} keeps the 200 as target and is red because of the 5.
    // Green starts at 300 and yellow at 150.
    const Row rows[] = {
        {{400, 120, 60}, 2, red}, {{5, 200}, -1, red},     {{10}, 0, red},       {{9.99f}, -1, red},
        {{}, -1, green},          {{300}, 0, green},       {{299.9f}, 0, yellow}, {{150}, 0, yellow},
        {{149.9f}, 0, red},       {{200, 5, 300}, 0, red},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << "row with " << row.heights.size() << " missiles, target " << row.target);
        m_game.World().ClearEntities();
        std::vector<std::shared_ptr<CMissileEntity>> missiles;
        float x = -300;
        for (float height : row.heights) {
            missiles.push_back(AddMissile(CVector(x, height, 200)));
            x += 200;
        }
        Gun().Update(kDt);
        // Without a target the arrow is made invisible by its alpha alone; the colour is still
        // set.
        if (row.target < 0) {
            EXPECT_FALSE(Gun().m_arrowTarget);
            EXPECT_EQ(ArrowColour() >> 24, 0u);
        } else {
            EXPECT_EQ(Gun().m_arrowTarget, missiles[static_cast<size_t>(row.target)]);
            EXPECT_NE(ArrowColour() >> 24, 0u);
        }
        EXPECT_EQ(ArrowColour() & 0xFFFFFFu, row.colour);
    }
}

TEST_F(GunnerTest, WithATargetTheArrowPointsAtIt)
{
    auto missile = AddMissile(CVector(-300, 200, -400));
    Tilt(CVector(0.1f, 0.2f, 0));
    Gun().Update(kDt);
    // Points into the node's own matrix, so the same pointer shows the new values after the second
    // update. Elements 8 to 10 are the arrow's z axis in the world.
    const float* m = Gun().m_arrow->m_rotation.m_matrix;
    // The direction is taken from the origin, not from the arrow's place 5 units out.
    CVector towards = missile->m_pos;
    towards.Normalize();
    EXPECT_NEAR(m[8], towards.m_x, 1e-5);
    EXPECT_NEAR(m[9], towards.m_y, 1e-5);
    EXPECT_NEAR(m[10], towards.m_z, 1e-5);
    ExpectNear(Gun().m_arrow->m_position, Gun().m_lookDir, 0);

    // Without one it points outwards along the aim.
    m_game.World().ClearEntities();
    Gun().Update(kDt);
    // The look direction is 5 long, so it is normalised before it is compared with an axis.
    CVector aim = Gun().m_lookDir;
    aim.Normalize();
    EXPECT_NEAR(m[8], aim.m_x, 1e-5);
    EXPECT_NEAR(m[9], aim.m_y, 1e-5);
    EXPECT_NEAR(m[10], aim.m_z, 1e-5);
}

TEST_F(GunnerTest, AlphaFollowsTheAngleToTheView)
{
    struct Row
    {
        CVector missile;
        unsigned alpha;
    };
    const float radians = 104.0f * 3.14159265f / 180.0f;
    // Seen along +x, the missiles are about 0.6, 90 and 104 degrees off the view, and the arrow
    // gets more opaque with the angle.
    const Row rows[] = {
        {CVector(1000, 10, 0), 31},
        {CVector(0, 100, 0), 213},
        {CVector(100 * std::cos(radians), 100 * std::sin(radians), 0), 255},
    };
    for (const Row& row : rows) {
        m_game.World().ClearEntities();
        AddMissile(row.missile);
        CCamera& camera = m_game.Camera();
        // Set again for each row, since the update moves the target to the aim. The expected
        // values also show that the angle is measured against the view from before that move: the
        // missile straight overhead counts as 90 degrees away.
        camera.m_eye = CVector(0, 0, 0);
        camera.m_target = CVector(1, 0, 0);
        Gun().Update(kDt);
        EXPECT_EQ(ArrowColour() >> 24, row.alpha) << row.missile.m_x;
    }
}

TEST_F(GunnerTest, FinaleFollowsTheBossAboveHalfHeightThenFreezes)
{
    auto finale = std::make_shared<FinaleState>();
    m_game.Engine().AddGameState(finale);
    m_game.Engine().m_stateStack.push_front(finale);
    Gun().Update(kDt);
    // A missile that would normally get the arrow; the zero colours below show that following a
    // boss hides it.
    AddMissile(CVector(0, 300, 0));

    auto boss = std::make_shared<CEntity>();
    boss->m_pos = CVector(800, 50, 0);
    Gun().m_lookTarget = boss;
    bool wentBelow = false;
    // The tilt swings from side to side all the while, and must not disturb the turn towards the
    // boss.
    for (int frame = 0; frame < 600; ++frame) {
        Tilt(CVector(frame % 2 ? 0.5f : -0.5f, 0.3f, 0));
        EXPECT_TRUE(Gun().Update(kDt));
        // The look direction may sink to the low boss, but the camera target must stay above half
        // of the 5 unit radius.
        EXPECT_GT(m_game.Camera().m_target.m_y, 2.5f) << frame;
        wentBelow = wentBelow || Gun().m_lookDir.m_y < 2.5f;
        EXPECT_EQ(ArrowColour(), 0u);
    }
    EXPECT_TRUE(wentBelow);
    // The boss's direction scaled to 5: (800, 50) is about 801.6 long, which gives 4.99 and 0.312.
    EXPECT_NEAR(Gun().m_lookDir.m_x, 4.99f, 0.01f);
    EXPECT_NEAR(Gun().m_lookDir.m_y, 0.312f, 0.01f);

    boss.reset();
    finale->finale = true;
    // Copies, taken before the tilts, because the frozen values are compared exactly.
    const CVector camera = m_game.Camera().m_target;
    const CVector arrow = Gun().m_arrow->m_position;
    for (const CVector& tilt : {CVector(1, 1, 0), CVector(-1, 0.5f, 0), CVector(0, 0, 0)}) {
        Tilt(tilt);
        EXPECT_TRUE(Gun().Update(kDt));
        ExpectNear(m_game.Camera().m_target, camera, 0);
        ExpectNear(Gun().m_arrow->m_position, arrow, 0);
        EXPECT_EQ(ArrowColour(), 0u);
    }

    // Outside the finale the tilt aims again.
    finale->finale = false;
    Tilt(CVector(0, 0, 0));
    Gun().Update(kDt);
    ExpectNear(m_game.Camera().m_target, CVector(0, 5, 0));
}

TEST(GunnerEntity, WithoutItsModelTheGunStillAims)
{
    test::TempDir empty;
    test::GameWorld game(empty.Path());
    CGunnerEntity& gun = *game.Engine().m_gunner;
    ASSERT_TRUE(gun.m_arrow);
    EXPECT_EQ(gun.m_arrow->m_name, "Arrow");
    EXPECT_EQ(game.SceneCount("Arrow"), 1u);
    auto missile = std::make_shared<CMissileEntity>();
    missile->Init(CVector(0, 100, 50), CVector(1, 1, 1));
    game.World().AddEntity(missile);
    // The same 40 degree aim as the 1/3 row of the aim table. Aiming and choosing a target must
    // not depend on the arrow having a model.
    game.Engine().m_accel = CVector(1.0f / 3, 0, 0);
    EXPECT_TRUE(gun.Update(kDt));
    EXPECT_NEAR(game.Camera().m_target.m_x, 3.214f, 1e-3);
    EXPECT_NEAR(gun.m_arrow->m_position.m_y, 3.830f, 1e-3);
    EXPECT_EQ(gun.m_arrowTarget, missile);
}
