/*
 * Launches missiles, bombs, MIRVs and warheads into a test world and checks their models,
 * collision boxes, flight, splitting, landing and being shot. Launch repeats the steps of the
 * game's creators, and Guided and Bomb use it with the speeds of the current difficulty. The world
 * owns what is launched, so tests keep weak pointers and read an expired one as removal; a strong
 * pointer must be released before an update that may remove the entity. Remains holds the model
 * and box beyond that point, to show where the missile ended and that scene and collision world
 * have let it go.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>
#include <vector>

#include "Collision/CollisionWorld.h"
#include "Game/MissileEntity.h"
#include "Game/TrailEntity.h"
#include "Game/Tuning.h"
#include "GameEngine/ParticleModule.h"
#include "GraphicsEngine/Mesh.h"
#include "GraphicsEngine/MeshManager.h"
#include "GraphicsEngine/MeshNode.h"
#include "GraphicsEngine/QuadNode.h"
#include "GraphicsEngine/Texture.h"
#include "support/GameWorld.h"

namespace {

// One frame at 60 a second: a speed of 120 moves 2 units.
constexpr float kDt = 1.0f / 60;

// The flags are in the order the constructor takes them, mirv, bomb, icbm, which is not the order
// in which the entity tests them.
struct Kind
{
    const char* name;
    bool mirv;
    bool bomb;
    bool icbm;
};
const Kind kBomb{"bomb", false, true, false};
const Kind kMirv{"mirv", true, false, false};
const Kind kIcbm{"icbm", false, false, true};
const Kind kMissile{"missile", false, false, false};

// Takes a copy, since Normalize changes the vector it is called on.
CVector Unit(CVector v)
{
    v.Normalize();
    return v;
}

// The model's local +z in world terms.
CVector ZAxis(const CMatrix& m) { return CVector(m.m_matrix[8], m.m_matrix[9], m.m_matrix[10]); }

// Compares all 16 elements exactly, so it holds for a matrix that was never turned, not for one
// that was turned and came back nearly the same.
bool IsIdentity(const CMatrix& m) { return std::equal(m.m_matrix, m.m_matrix + 16, CMatrix::m_identityMatrix); }

// Created the way the creators do: Init, then velocity, target, score (and
// a bomb's fall parameters), then into the world.
std::shared_ptr<CMissileEntity> Launch(test::GameWorld& game, const Kind& kind, const CVector& pos,
                                       const CVector& vel, const CVector& target, float score = 1.0f)
{
    // The order matters. Init creates the model, box and smoke that the later steps change, and
    // OnVelChanged and OnPosChanged must follow direct writes to the fields, which do not update
    // anything by themselves.
    auto missile = std::make_shared<CMissileEntity>(kind.mirv, kind.bomb, kind.icbm);
    missile->m_name = "Missile";
    missile->Init(pos, CVector(1, 1, 1));
    if (kind.bomb) {
        // The box was sized in Init with scale 1, so the doubled scale takes effect only through
        // OnPosChanged.
        missile->m_boxScale = 2.0f;
        missile->OnPosChanged();
    }
    missile->m_vel = vel;
    // Turns the model to the flight and sets the smoke interval from the speed.
    missile->OnVelChanged();
    if (kind.bomb) {
        const int difficulty = game.Engine().m_difficulty;
        missile->m_accel = BOMB_ACCEL[difficulty];
        missile->m_maxFallSpeed = BOMB_MAXSPEED[difficulty];
    }
    missile->m_target = target;
    missile->m_scoreValue = score;
    game.World().AddEntity(missile);
    return missile;
}

std::shared_ptr<CMissileEntity> Guided(test::GameWorld& game, const CVector& pos, const CVector& target)
{
    // The velocity is the unit direction to the target times the speed, so the distance has no
    // influence on it.
    const float speed = MISSILE_SPEED[game.Engine().m_difficulty];
    return Launch(game, kMissile, pos, Unit(target - pos) * speed, target);
}

std::shared_ptr<CMissileEntity> Bomb(test::GameWorld& game, const CVector& pos, float score = 2.0f)
{
    // The aim is the ground straight below, which leaves the velocity without a sideways part:
    // from 1,200,2 the target is 1,0,2.
    const CVector ground(pos.m_x, 0, pos.m_z);
    return Launch(game, kBomb, pos, Unit(ground - pos) * BOMB_SPEED[game.Engine().m_difficulty], ground, score);
}

// The smoke is held by a weak pointer, so the missile must still have its smoke module when this
// is called.
float Interval(const CMissileEntity& missile) { return missile.m_smoke.lock()->m_params.m_interval; }

// Asks the physics library for the real box and not for a field of the missile. The EXPECTs
// confirm that it is a cube, so one edge describes it.
float BoxEdge(const CCollisionNode& node)
{
    dVector3 lengths;
    dGeomBoxGetLengths(node.m_box, lengths);
    EXPECT_EQ(lengths[0], lengths[1]);
    EXPECT_EQ(lengths[0], lengths[2]);
    return static_cast<float>(lengths[0]);
}

bool Listed(test::GameWorld& game, const std::shared_ptr<CCollisionNode>& node)
{
    const auto& nodes = game.Collision().m_nodes;
    return std::find(nodes.begin(), nodes.end(), node) != nodes.end();
}

// What is left of a missile after it went: its model and box, which must be
// out of the scene and the collision world, and nothing in the world lists.
struct Remains
{
    // Sharing ownership keeps the last position readable after the missile itself has been
    // destroyed.
    std::shared_ptr<CSceneNode> mesh;
    std::shared_ptr<CCollisionNode> box;
};

Remains RemainsOf(const CMissileEntity& missile) { return {missile.m_mesh, missile.m_collisionNode}; }

// Fires a ray along -z through the last position. Both that and the empty missile list cover the
// whole world, so this suits only tests where no other missile is left.
void ExpectGoneEverywhere(test::GameWorld& game, const Remains& remains)
{
    EXPECT_FALSE(game.SceneHolds(remains.mesh));
    EXPECT_FALSE(Listed(game, remains.box));
    EXPECT_FALSE(game.RayHitsAnything(remains.mesh->m_position + CVector(0, 0, 5000), CVector(0, 0, -1)));
    EXPECT_TRUE(game.World().m_missiles.empty());
}

std::vector<std::shared_ptr<CTrailEntity>> Trails(test::GameWorld& game)
{
    // The result shares ownership of the trails, so callers clear it before the world goes on.
    std::vector<std::shared_ptr<CTrailEntity>> trails;
    for (const auto& entity : game.World().m_entities)
        if (auto trail = std::dynamic_pointer_cast<CTrailEntity>(entity))
            trails.push_back(trail);
    return trails;
}

}  // namespace

// Checks a newly constructed missile first, then what Init makes of each combination of flags.
TEST(MissileEntity, ConstructionDefaultsAndKinds)
{
    test::GameWorld game;
    CMissileEntity plain;
    EXPECT_FALSE(plain.m_mirv);
    EXPECT_FALSE(plain.m_isbomb);
    EXPECT_FALSE(plain.m_icbm);
    EXPECT_EQ(plain.m_accel, 0.0f);
    EXPECT_EQ(plain.m_boxScale, 1.0f);
    EXPECT_TRUE(IsIdentity(plain.m_facing));
    EXPECT_TRUE(std::dynamic_pointer_cast<CMeshNode>(plain.m_mesh));
    EXPECT_TRUE(plain.m_name.empty());
    EXPECT_TRUE(plain.IsEnemy());

    struct Row
    {
        Kind kind;
        CVector size;
        CVector scale;
    };
    // The flags are tested bomb first, then mirv, then icbm.
    const Row rows[] = {
        {kBomb, CVector(7.5f, 7.5f, 5), CVector(5, 5, 5)},
        {{"bomb and mirv", true, true, true}, CVector(7.5f, 7.5f, 5), CVector(5, 5, 5)},
        {kMirv, CVector(7.5f, 7.5f, 5), CVector(10, 10, 5)},
        {{"mirv and icbm", true, false, true}, CVector(7.5f, 7.5f, 5), CVector(10, 10, 5)},
        {kIcbm, CVector(3.75f, 3.75f, 3.75f), CVector(5, 5, 8)},
        {kMissile, CVector(3.75f, 3.75f, 1.87f), CVector(5, 5, 2.5f)},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind.name);
        auto missile = std::make_shared<CMissileEntity>(row.kind.mirv, row.kind.bomb, row.kind.icbm);
        // The constructor gives a stand-by node, so m_mesh is set before Init; Init must replace
        // it with the kind's own model.
        std::shared_ptr<CSceneNode> placeholder = missile->m_mesh;
        missile->Init(CVector(0, 300, 0), CVector(1, 1, 1));
        EXPECT_TRUE(missile->m_bSaving);
        EXPECT_NE(missile->m_mesh, placeholder);
        EXPECT_TRUE(missile->m_mesh->FindMeshNode());
        EXPECT_TRUE(game.SceneHolds(missile->m_mesh));
        EXPECT_EQ(missile->m_mesh->m_size.m_z, row.size.m_z);
        EXPECT_EQ(missile->m_mesh->m_size.m_x, row.size.m_x);
        EXPECT_EQ(missile->m_mesh->m_scale.m_x, row.scale.m_x);
        EXPECT_EQ(missile->m_mesh->m_scale.m_z, row.scale.m_z);
        EXPECT_EQ(missile->m_collisionNode->m_name, "Missile");
        EXPECT_EQ(missile->m_modules.size(), 1u);
        // This missile was never added to the world, so the test has to end it itself to take its
        // model and box out again.
        missile->DeInit();
    }
}

TEST(MissileEntity, TheFourModelsAreTheKindsOwn)
{
    test::GameWorld game;
    // Matches the kinds below index by index.
    const char* models[] = {"mk-82_bomb.dae", "MirvMissile.dae", "icbm.dae", "sidewinder.dae"};
    const Kind kinds[] = {kBomb, kMirv, kIcbm, kMissile};
    for (int i = 0; i < 4; ++i) {
        auto missile = std::make_shared<CMissileEntity>(kinds[i].mirv, kinds[i].bomb, kinds[i].icbm);
        missile->Init(CVector(0, 300, 0), CVector(1, 1, 1));
        auto ours = std::dynamic_pointer_cast<CMeshNode>(missile->m_mesh->FindMeshNode());
        auto model = std::dynamic_pointer_cast<CMeshNode>(g_meshManager.FindMesh(models[i])->FindMeshNode());
        ASSERT_TRUE(ours && model) << models[i];
        // Copies share the cached vertex data of their model.
        EXPECT_EQ(ours->m_mesh->m_vertices, model->m_mesh->m_vertices) << models[i];
        missile->DeInit();
    }
}

// Without a velocity the interval of 17 divided by the speed would be a division by zero. The
// smoke must keep its 0.1 and the model its identity facing until OnVelChanged runs.
TEST(MissileEntity, BeforeAnyVelocityTheModelKeepsItsFacingAndTheSmokeItsRate)
{
    test::GameWorld game;
    auto missile = std::make_shared<CMissileEntity>();
    missile->Init(CVector(10, 300, -20), CVector(1, 1, 1));
    EXPECT_TRUE(IsIdentity(missile->m_facing));
    EXPECT_TRUE(IsIdentity(missile->m_mesh->m_rotation));
    EXPECT_TRUE(std::isfinite(Interval(*missile)));
    EXPECT_EQ(Interval(*missile), 0.1f);
    auto smoke = missile->m_smoke.lock();
    EXPECT_TRUE(smoke->m_bEmitting);
    EXPECT_EQ(smoke->m_params.m_texture, "whitesmoke.png");
    EXPECT_EQ(smoke->m_params.m_trailOffset, 10.0f);
    EXPECT_EQ(missile->m_mesh->m_position.m_x, 10.0f);
    missile->DeInit();
}

// The rows fit an edge of 10 plus 0.07 times the height: 500 gives 45 and 250 gives 27.5. At -200
// the sum would be -4, and the edge stops at 1. A bomb's scale of 2 doubles it, 55 at 250.
TEST(MissileEntity, BoxEdgeTable)
{
    struct Row
    {
        Kind kind;
        float height;
        float edge;
    };
    const Row rows[] = {
        {kMissile, 500, 45}, {kMissile, 400, 38}, {kMissile, 250, 27.5f}, {kMissile, 0, 10},
        {kMissile, -200, 1}, {kBomb, 250, 55},    {kBomb, 0, 20},
    };
    test::GameWorld game;
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.kind.name << " at " << row.height);
        const CVector pos(30, row.height, -40);
        auto missile = std::make_shared<CMissileEntity>(row.kind.mirv, row.kind.bomb, row.kind.icbm);
        missile->Init(pos, CVector(1, 1, 1));
        if (row.kind.bomb) {
            missile->m_boxScale = 2.0f;
            missile->OnPosChanged();
        }
        EXPECT_FLOAT_EQ(BoxEdge(*missile->m_collisionNode), row.edge);
        const float half = row.edge / 2;
        // Rays pass just inside and just outside each face: an edge of 45 has a half of 22.5, so
        // 22.48 must hit and 22.52 must miss.
        const float margin = 0.02f;
        for (float side : {-1.0f, 1.0f}) {
            const CVector inside = pos + CVector(side * (half - margin), 0, 5000);
            const CVector outside = pos + CVector(side * (half + margin), 0, 5000);
            EXPECT_TRUE(game.RayHitsAnything(inside, CVector(0, 0, -1))) << side;
            EXPECT_FALSE(game.RayHitsAnything(outside, CVector(0, 0, -1))) << side;
            // The rays along z test the width and these along x test the height.
            EXPECT_TRUE(game.RayHitsAnything(pos + CVector(5000, side * (half - margin), 0), CVector(-1, 0, 0)));
            EXPECT_FALSE(game.RayHitsAnything(pos + CVector(5000, side * (half + margin), 0), CVector(-1, 0, 0)));
        }
        missile->DeInit();
        // A miss after DeInit shows that the box has left the collision world as well.
        EXPECT_FALSE(game.RayHitsAnything(pos + CVector(0, 0, 5000), CVector(0, 0, -1)));
    }
}

// The model points along the velocity at launch and against it from the first update on, while the
// smoke interval keeps following the current speed.
TEST(MissileEntity, AfterOneUpdateTheModelLooksAgainstTheFlight)
{
    test::GameWorld game;
    const CVector start(300, 500, -300);
    std::weak_ptr<CMissileEntity> weak = Guided(game, start, CVector(10, 0, -5));
    auto missile = weak.lock();
    // Until the first update +z points along the velocity.
    EXPECT_GT(ZAxis(missile->m_mesh->m_rotation).Dot(Unit(missile->m_vel)), 0.999f);
    // Speed 120 at the default difficulty gives one puff every 17/120 seconds, about 0.14.
    EXPECT_FLOAT_EQ(Interval(*missile), 17.0f / 120.0f);
    // The world must be the only owner during the update, as it is in the game.
    missile.reset();

    game.UpdateWorld(kDt);
    missile = weak.lock();
    ASSERT_TRUE(missile);
    const CVector v = missile->m_vel;
    EXPECT_LT(ZAxis(missile->m_mesh->m_rotation).Dot(Unit(v)), -0.999f);
    EXPECT_LT(ZAxis(missile->m_facing).Dot(Unit(v)), -0.999f);
    EXPECT_FLOAT_EQ(Interval(*missile), 17.0f / v.GetMagnitude());
    // The roll: one turn a second about the model's own axis.
    EXPECT_FLOAT_EQ(missile->m_rotZ, 360.0f * kDt);
    CMatrix local;
    // Matrix products depend on their order, so local times facing is part of what is checked. The
    // elements are compared exactly because the missile does the same calculation.
    missile->CalculateLocalRotation(local);
    const CMatrix expected = local * missile->m_facing;
    for (int i = 0; i < 16; ++i)
        EXPECT_EQ(missile->m_mesh->m_rotation.m_matrix[i], expected.m_matrix[i]) << i;
    EXPECT_EQ(missile->m_mesh->m_position.m_x, missile->m_pos.m_x);
}

// Runs 300 frames, five seconds, from a height of 5000, so the bomb reaches its top speed long
// before the ground.
TEST(MissileEntity, ABombFacesDownAcceleratesAndStopsAtItsTopSpeed)
{
    for (int difficulty : {0, 1}) {
        SCOPED_TRACE(difficulty);
        test::GameWorld game;
        game.Engine().m_difficulty = difficulty;
        std::weak_ptr<CMissileEntity> weak = Bomb(game, CVector(20, 5000, 30));
        // Taken from the launch speed and expected in each frame: unlike a guided missile's, a
        // bomb's interval does not follow its growing speed.
        const float interval = 17.0f / BOMB_SPEED[difficulty];
        EXPECT_FLOAT_EQ(Interval(*weak.lock()), interval);
        float expectedSpeed = BOMB_SPEED[difficulty];
        bool reachedTop = false;
        for (int frame = 0; frame < 300; ++frame) {
            game.UpdateWorld(kDt);
            auto bomb = weak.lock();
            ASSERT_TRUE(bomb);
            // The test keeps its own speed and caps it in the same way. The tolerance below
            // absorbs rounding that adds up over the frames.
            expectedSpeed = std::min(expectedSpeed + BOMB_ACCEL[difficulty] * kDt, BOMB_MAXSPEED[difficulty]);
            EXPECT_NEAR(-bomb->m_vel.m_y, expectedSpeed, 1e-2) << frame;
            EXPECT_LE(-bomb->m_vel.m_y, BOMB_MAXSPEED[difficulty]);
            // Exact equality works because the cap sets the speed to the limit itself.
            reachedTop = reachedTop || -bomb->m_vel.m_y == BOMB_MAXSPEED[difficulty];
            EXPECT_EQ(bomb->m_vel.m_x, 0.0f);
            // A bomb's +z points down along its fall, while a guided missile's points against its
            // flight.
            EXPECT_LT(ZAxis(bomb->m_facing).m_y, -0.999f);
            EXPECT_FLOAT_EQ(Interval(*bomb), interval);
        }
        EXPECT_TRUE(reachedTop);
    }
}

// Flies a missile from launch to the ground and checks that the life is lost in the very update
// that removes it.
TEST(MissileEntity, AMissileLandsOnItsAimCostsALifeAndLeavesEverything)
{
    test::GameWorld game;
    game.Engine().m_lives = 3;
    const CVector aim(10, 0, -5);
    std::weak_ptr<CMissileEntity> weak = Guided(game, CVector(300, 500, -300), aim);
    const Remains remains = RemainsOf(*weak.lock());
    int frames = 0;
    // The limit of 3000 frames keeps a missile that never lands from hanging the test.
    while (!weak.expired() && frames < 3000) {
        EXPECT_EQ(game.Engine().m_lives, 3);
        game.UpdateWorld(kDt);
        ++frames;
    }
    ASSERT_TRUE(weak.expired());
    EXPECT_EQ(game.Engine().m_lives, 2);
    EXPECT_EQ(game.Plays("Explosion_Short_02.wav"), 1);
    const CVector landed = remains.mesh->m_position;
    EXPECT_LE(landed.m_y, 0.0f);
    // The height is dropped before measuring, because the last step may end below the ground. At
    // 120 a second that step is 2 units long.
    EXPECT_LT((CVector(landed.m_x, 0, landed.m_z) - aim).GetMagnitude(), 2.0f);
    ExpectGoneEverywhere(game, remains);
    // No trail entity stays behind, so a ground impact, unlike a shot, leaves no explosion quad in
    // the world.
    EXPECT_TRUE(game.World().m_entities.empty());
}

// The first impact starts a cool-down. A second one inside it costs no life and plays no sound,
// but the bomb must still leave the world.
TEST(MissileEntity, ASecondImpactInsideTheCoolDownCostsNothingButStillRemoves)
{
    test::GameWorld game;
    game.Engine().m_lives = 3;
    // One unit above the ground is less than the 2 units of a single step, so it lands in the
    // first update.
    std::weak_ptr<CMissileEntity> first = Guided(game, CVector(0, 1, 0), CVector(0, 0, 0));
    game.UpdateWorld(kDt);
    ASSERT_TRUE(first.expired());
    EXPECT_EQ(game.Engine().m_lives, 2);
    EXPECT_GT(game.Engine().m_damageCooldownLeft, 0.0f);

    // The bomb falls at 5 a second, 0.083 in a frame, enough to pass the remaining 0.05.
    std::weak_ptr<CMissileEntity> second = Bomb(game, CVector(5, 0.05f, 5));
    const Remains remains = RemainsOf(*second.lock());
    game.UpdateWorld(kDt);
    EXPECT_TRUE(second.expired());
    EXPECT_EQ(game.Engine().m_lives, 2);
    EXPECT_EQ(game.Plays("Explosion_Short_02.wav"), 1);
    ExpectGoneEverywhere(game, remains);
}

// Drives the carrier by hand until it splits, then lets the world fly the four warheads to the
// ground.
TEST(MissileEntity, AMirvSplitsIntoFourWarheadsAsItCrosses400)
{
    test::GameWorld game;
    game.Engine().m_lives = 3;
    const CVector start(60, 500, -80);
    std::weak_ptr<CMissileEntity> weak = Launch(game, kMirv, start, CVector(0, -120, 0), CVector(0, 0, 0), 2.0f);
    const Remains remains = RemainsOf(*weak.lock());
    float lastHeight = start.m_y;
    int frames = 0;
    // The carrier's own update, so the new warheads show where they start.
    while (!weak.expired() && frames < 600) {
        auto carrier = weak.lock();
        lastHeight = carrier->m_pos.m_y;
        // Still above 400 before each update and still the only missile, so the split cannot have
        // come early.
        EXPECT_GT(lastHeight, 400.0f);
        EXPECT_TRUE(game.World().m_missiles.size() == 1);
        carrier.reset();
        // The temporary pointer keeps the carrier alive while Update takes it out of the world,
        // then lets go at the end of the statement. The return value must agree with whether it
        // survived.
        const bool stays = weak.lock()->Update(kDt);
        EXPECT_EQ(stays, !weak.expired());
        ++frames;
    }
    ASSERT_TRUE(weak.expired());
    const CVector split = remains.mesh->m_position;
    EXPECT_LE(split.m_y, 400.0f);
    // At 120 a second the carrier falls 2 units a frame, so the split happens between 398 and 400.
    EXPECT_GT(split.m_y + 2.0f, 400.0f);

    ASSERT_EQ(game.World().m_missiles.size(), 4u);
    // Corners of a square 40 units to each side of the target, in the order in which the warheads
    // enter the world.
    const CVector aims[4] = {CVector(-40, 0, -40), CVector(40, 0, -40), CVector(-40, 0, 40), CVector(40, 0, 40)};
    std::vector<std::weak_ptr<CMissileEntity>> warheads;
    std::vector<std::shared_ptr<CSceneNode>> warheadModels;
    int i = 0;
    for (const auto& entity : game.World().m_missiles) {
        auto warhead = std::dynamic_pointer_cast<CMissileEntity>(entity);
        ASSERT_TRUE(warhead);
        EXPECT_EQ(warhead->m_name, "MirvMissile");
        EXPECT_TRUE(warhead->m_icbm);
        EXPECT_FALSE(warhead->m_mirv);
        EXPECT_EQ(warhead->m_pos.m_x, split.m_x);
        EXPECT_EQ(warhead->m_pos.m_y, split.m_y);
        EXPECT_EQ(warhead->m_pos.m_z, split.m_z);
        EXPECT_FLOAT_EQ(warhead->m_vel.GetMagnitude(), ICBM_SPEED[0]);
        EXPECT_GT(Unit(warhead->m_vel).Dot(Unit(aims[i] - split)), 0.99999f) << i;
        EXPECT_EQ(warhead->m_scoreValue, MIRV_SCORE[0]);
        // Only the starting velocity points at a corner. The stored target is the origin, as it
        // was for the carrier, so the warheads spread out first and then come together.
        EXPECT_EQ(warhead->m_target.GetMagnitude(), 0.0f);
        EXPECT_EQ(warhead->m_size.m_y, 10.0f);
        warheads.push_back(warhead);
        warheadModels.push_back(warhead->m_mesh);
        ++i;
    }
    EXPECT_EQ(game.Plays("Explosion_Short_02.wav"), 1);
    // Splitting plays the impact sound but is not an impact: no life is lost.
    EXPECT_EQ(game.Engine().m_lives, 3);
    auto trails = Trails(game);
    ASSERT_EQ(trails.size(), 1u);
    EXPECT_EQ(trails[0]->m_life, 2.0f);
    EXPECT_EQ(trails[0]->m_quad->m_size.m_y, 4.0f);
    EXPECT_EQ(trails[0]->m_quad->m_size.m_z, 4.0f);
    EXPECT_EQ(trails[0]->m_quad->m_uvCols, 8);
    EXPECT_EQ(trails[0]->m_quad->m_uvRows, 8);
    EXPECT_EQ(trails[0]->m_quad->m_uvFps, 8.0f);
    EXPECT_EQ(trails[0]->m_pos.m_y, split.m_y);
    EXPECT_FALSE(game.SceneHolds(remains.mesh));
    EXPECT_FALSE(Listed(game, remains.box));
    // Lets go of the trail so that the world alone decides how long it lives.
    trails.clear();

    for (int frame = 0; frame < 3000 && !game.World().m_missiles.empty(); ++frame)
        game.UpdateWorld(kDt);
    for (size_t k = 0; k < warheads.size(); ++k) {
        EXPECT_TRUE(warheads[k].expired());
        const CVector landed = warheadModels[k]->m_position;
        // The warheads started towards points about 57 units from the origin, yet land within 10
        // of it.
        EXPECT_LT(CVector(landed.m_x, 0, landed.m_z).GetMagnitude(), 10.0f) << k;
    }
}

// Shoots one missile of each row and checks score, sound, explosion and removal. The first and
// last rows fit 100 times the score value plus 10 times the streak: 2.0 with a streak of 3 gives
// 230.
TEST(MissileEntity, ShotTable)
{
    struct Row
    {
        Kind kind;
        int difficulty;
        float score;
        int streak;
        int delta;
    };
    const Row rows[] = {
        {kBomb, 0, 2.0f, 3, 230},
        {{"warhead", false, false, true}, 1, MIRV_SCORE[1], 5, 450},
        {kMissile, 0, 1.0f, 0, 100},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind.name);
        test::GameWorld game;
        game.Engine().m_difficulty = row.difficulty;
        game.Engine().m_streak = row.streak;
        game.Engine().m_score = 1000;
        const CVector pos(-50, 300, 70);
        std::weak_ptr<CMissileEntity> weak =
            Launch(game, row.kind, pos, CVector(0, -80, 0), CVector(0, 0, 0), row.score);
        const Remains remains = RemainsOf(*weak.lock());
        // Fixes the explosion picture: a draw of 3 selects explosion4.png.
        game.m_random.Script({3});

        // Two units above the centre is well within the box, whose edge is 31 at this height.
        // Shoot returns the number of hits.
        EXPECT_EQ(game.Shoot(pos + CVector(0, 2, 3000), CVector(0, 0, -1)), 1);

        EXPECT_TRUE(weak.expired());
        EXPECT_EQ(game.Engine().m_score, 1000 + row.delta);
        // The missile uses the streak for its score but leaves it unchanged.
        EXPECT_EQ(game.Engine().m_streak, row.streak);
        EXPECT_EQ(game.m_log, (std::vector<std::string>{"play Explosion_Small_02.wav"}));
        auto trails = Trails(game);
        ASSERT_EQ(trails.size(), 1u);
        EXPECT_EQ(trails[0]->m_life, 1.0f);
        EXPECT_EQ(trails[0]->m_quad->m_size.m_x, 0.0f);
        EXPECT_EQ(trails[0]->m_quad->m_size.m_y, 16.0f);
        EXPECT_EQ(trails[0]->m_quad->m_size.m_z, 16.0f);
        EXPECT_EQ(trails[0]->m_quad->m_uvCols, 4);
        EXPECT_EQ(trails[0]->m_quad->m_uvFps, 16.0f);
        ASSERT_TRUE(trails[0]->m_quad->m_texture);
        EXPECT_EQ(trails[0]->m_quad->m_texture->GetName(), "explosion4.png");
        EXPECT_TRUE(game.SceneHolds(trails[0]->m_quad));
        trails.clear();
        ExpectGoneEverywhere(game, remains);
        // A second shot through the same place meets nothing.
        EXPECT_EQ(game.Shoot(pos + CVector(0, 2, 3000), CVector(0, 0, -1)), 0);
    }
}

// Each update of a bomb draws twice, first for the axis and then for the step. Axis draws 0, 7 and
// 5 turn x, y and z; step draws 0, 2 and 4 turn by -100 degrees a second, and 1 leaves the angle
// alone.
TEST(MissileEntity, TumbleTable)
{
    struct Row
    {
        int axisDraw;
        int stepDraw;
        float rotX;
        float rotY;
        float rotZ;
    };
    // A negative angle wraps around: 0 minus 1.67 becomes 358.33.
    const float turned = 360.0f - 100.0f * kDt;
    const Row rows[] = {
        {0, 0, turned, 0, 0},
        {4, 1, 0, 0, 0},
        {5, 2, 0, 0, turned},
        {7, 4, 0, turned, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.axisDraw << ", " << row.stepDraw);
        test::GameWorld game;
        std::weak_ptr<CMissileEntity> weak = Bomb(game, CVector(0, 1000, 0));
        game.m_random.Script({row.axisDraw, row.stepDraw});
        // Drops any draws made while the bomb was created, so that only those of the update are
        // counted.
        game.m_random.ResetCalls();
        game.UpdateWorld(kDt);
        EXPECT_EQ(game.m_random.Calls(), 2);
        auto bomb = weak.lock();
        EXPECT_FLOAT_EQ(bomb->m_rotX, row.rotX);
        EXPECT_FLOAT_EQ(bomb->m_rotY, row.rotY);
        EXPECT_FLOAT_EQ(bomb->m_rotZ, row.rotZ);
        CMatrix local;
        bomb->CalculateLocalRotation(local);
        const CMatrix expected = local * bomb->m_facing;
        for (int i = 0; i < 16; ++i)
            EXPECT_EQ(bomb->m_mesh->m_rotation.m_matrix[i], expected.m_matrix[i]) << i;
        bomb.reset();
        game.UpdateWorld(kDt);
        // The count goes on from the first update, so 4 means two more draws.
        EXPECT_EQ(game.m_random.Calls(), 4);
    }
}

TEST(MissileEntity, ClearingTheWorldTakesTheBoxesAlong)
{
    test::GameWorld game;
    const CVector pos(100, 300, 100);
    std::weak_ptr<CMissileEntity> weak = Guided(game, pos, CVector(0, 0, 0));
    Bomb(game, CVector(-100, 300, 0));
    // The hit before clearing gives the misses after it their meaning.
    EXPECT_TRUE(game.RayHitsAnything(pos + CVector(0, 0, 5000), CVector(0, 0, -1)));
    game.World().ClearEntities();
    EXPECT_TRUE(weak.expired());
    EXPECT_FALSE(game.RayHitsAnything(pos + CVector(0, 0, 5000), CVector(0, 0, -1)));
    EXPECT_FALSE(game.RayHitsAnything(CVector(-100, 300, 5000), CVector(0, 0, -1)));
    EXPECT_TRUE(game.Collision().m_nodes.empty());
}

// An empty data directory provides no models. Flight, collision, score and lives must work without
// them, with the constructor's node staying in the scene.
TEST(MissileEntity, WithoutItsModelItStillFliesScoresAndLeaves)
{
    test::TempDir empty;
    test::GameWorld game(empty.Path());
    game.Engine().m_lives = 3;
    std::weak_ptr<CMissileEntity> shot = Bomb(game, CVector(0, 300, 0));
    std::weak_ptr<CMissileEntity> landing = Guided(game, CVector(30, 50, 30), CVector(0, 0, 0));
    auto placeholder = std::dynamic_pointer_cast<CMeshNode>(shot.lock()->m_mesh);
    ASSERT_TRUE(placeholder);
    EXPECT_FALSE(placeholder->m_mesh);
    EXPECT_TRUE(game.SceneHolds(placeholder));
    game.UpdateWorld(kDt, 5);
    ASSERT_FALSE(shot.expired());
    // The bomb has moved for five frames, so the shot is aimed at its current height and not at
    // 300.
    const float height = shot.lock()->m_pos.m_y;
    EXPECT_LT(height, 300.0f);
    EXPECT_EQ(game.Shoot(CVector(0, height, 3000), CVector(0, 0, -1)), 1);
    EXPECT_TRUE(shot.expired());
    // Score value 2 with no streak gives 200.
    EXPECT_EQ(game.Engine().m_score, 200);
    // Ten seconds are ample for the second missile, which started only 50 units up.
    game.UpdateWorld(kDt, 600);
    EXPECT_TRUE(landing.expired());
    EXPECT_EQ(game.Engine().m_lives, 2);
}

TEST(MissileEntity, DumpAddsSixLines)
{
    test::GameWorld game;
    auto bomb = Bomb(game, CVector(1, 200, 2));
    // Dump prints to standard output, so it is captured and searched for a connected block; output
    // before or after the block is allowed. The velocity of -5 is the bomb's launch speed straight
    // down.
    testing::internal::CaptureStdout();
    bomb->Dump();
    const std::string text = testing::internal::GetCapturedStdout();
    EXPECT_NE(text.find("rotXYZ: 0.00 0.00 0.00\nCMissileEntity::Dump\nm_isbomb: 1\nm_mirv: 0\nm_mirv: 0.00\n"
                        "m_target: 1.00 0.00 2.00\nm_vel: 0.00 -5.00 0.00\n"),
              std::string::npos)
        << text;
}
