/*
 * Checks the life of a smoke puff from emission to removal. An entity's Update drives its
 * CParticleModule, which adds puffs to the global g_particleManager; a separate
 * g_particleManager.Update then ages them, so the tests step the two by hand in that order. The
 * fixture supplies what a puff needs on the way: a node class in g_factory, fake textures and a
 * running engine with a scene root. Results are read from the particle list, the puff's scene node
 * and the root's children. The list is shared global state, so the fixture empties it before and
 * after its tests.
 */
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "GameEngine/Entity.h"
#include "GameEngine/GameEngine.h"
#include "GameEngine/Particle.h"
#include "GameEngine/ParticleManager.h"
#include "GameEngine/ParticleModule.h"
#include "GraphicsEngine/QuadNode.h"
#include "GraphicsEngine/SceneNode.h"
#include "support/FakeTexture.h"
#include "support/TestSupport.h"

namespace {

// The defaults give a puff without trail offset, growth, fading or sinking, so a test turns on
// just the effect it checks. The start size is fixed at 3 on each axis, and the growth test counts
// on that.
CParticleStruct Smoke(float interval = 0.1f, float lifetime = 1.0f, float offset = 0.0f, float grow = 0.0f,
                      bool fade = false, bool sink = false)
{
    // The arguments are positional: 4, 2 and 8.0f are m_uvCols, m_uvRows and m_uvFps, and the two
    // zeros after the lifetime fill m_reserved1 and m_reserved2.
    return CParticleStruct("smoke.png", CVector(3, 3, 3), interval, 4, 2, 8.0f, lifetime, 0.0f, 0.0f, offset, grow,
                           fade, sink);
}

class ParticleTest : public testing::Test
{
protected:
    void SetUp() override
    {
        // CParticle::Init needs this registration and ends the program without it, as the death
        // test below shows.
        g_factory.RegisterClass<CQuadNode>("QuadNode");
        m_textures.SetDefaultSize(16, 16);
        m_textures.MarkMissing("missing.png");
        // The root has to exist before the first emission, because new puffs are attached as its
        // children.
        m_engine.m_scene = std::make_shared<CSceneNode>();
        m_engine.m_scene->m_name = "ROOT";
        g_particleManager.m_particles.clear();
    }

    void TearDown() override
    {
        // The manager outlives the fixture. Members are destroyed after TearDown, so leftover
        // puffs are released here while the engine and its scene still exist.
        g_particleManager.m_particles.clear();
    }

    // An owner holding one emitting trail module.
    std::shared_ptr<CParticleModule> Emitter(const CParticleStruct& params, const CVector& pos = CVector(),
                                             const CVector& vel = CVector())
    {
        // The fixture holds the entity, so a test can end its life with m_owner.reset() while
        // keeping the returned module. A second call replaces the first owner.
        m_owner = std::make_shared<CEntity>();
        m_owner->m_pos = pos;
        m_owner->m_vel = vel;
        auto module = std::make_shared<CParticleModule>(params);
        m_owner->AddModule(module);
        // A new module starts idle, so without this line no update would emit.
        module->m_bEmitting = true;
        return module;
    }

    size_t Puffs() const { return g_particleManager.m_particles.size(); }
    // Needs at least one puff, since back() on an empty list is undefined; hence the ASSERT_EQ on
    // Puffs() before many of its uses.
    CParticle& Last() const { return *g_particleManager.m_particles.back(); }

    test::FactoryGuard m_factory;
    test::FakeTextures m_textures;
    CGameEngine m_engine;
    // Built from the address of m_engine, so it must stay declared after it. Reverse destruction
    // order then also makes it go before the engine does.
    test::ScopedGlobal<CGameEngine*> m_running{g_pGameEngine, &m_engine};
    std::shared_ptr<CEntity> m_owner;
};

TEST_F(ParticleTest, ModuleStartsIdle)
{
    CParticleModule module(Smoke());
    EXPECT_FALSE(module.m_bEmitting);
    EXPECT_FLOAT_EQ(module.m_timer, 0.0f);
    EXPECT_TRUE(module.Init());
    EXPECT_TRUE(module.DeInit());
    EXPECT_FLOAT_EQ(module.m_params.m_interval, 0.1f);
}

TEST_F(ParticleTest, NothingIsEmittedWhileEmittingIsOff)
{
    auto module = Emitter(Smoke());
    module->m_bEmitting = false;
    for (int i = 0; i < 5; ++i)
        m_owner->Update(0.05f);
    EXPECT_EQ(Puffs(), 0u);
}

// The timer starts at 0 and has to drop below zero to emit. Update 1 takes it to -0.05, emits and
// sets it to 0.1; updates 2 and 3 bring it to 0.05 and exactly 0, which is not yet enough; update
// 4 emits again. Hence a puff every third update.
TEST_F(ParticleTest, EmitsOnTheFirstUpdateThenEveryIntervalRoundedUpToWholeUpdates)
{
    Emitter(Smoke(0.1f));
    std::vector<int> emittedOn;
    for (int update = 1; update <= 10; ++update) {
        size_t before = Puffs();
        m_owner->Update(0.05f);
        if (Puffs() > before)
            emittedOn.push_back(update);
    }
    EXPECT_EQ(emittedOn, (std::vector<int>{1, 4, 7, 10}));
}

// The timer restarts at the full interval and carries no debt over: a step of 5 seconds covers
// fifty intervals of 0.1 but yields one puff.
TEST_F(ParticleTest, OneLongStepEmitsOnePuff)
{
    auto module = Emitter(Smoke(0.1f));
    m_owner->Update(5.0f);
    EXPECT_EQ(Puffs(), 1u);
    EXPECT_FLOAT_EQ(module->m_timer, 0.1f);
}

TEST_F(ParticleTest, AnInfiniteIntervalNeverEmitsAgain)
{
    auto module = Emitter(Smoke(0.1f));
    // What a missile standing still asks for: 17 / |v| with v = 0.
    float speed = m_owner->m_vel.GetMagnitude();
    // Division by a zero float gives infinity here. The first update still emits because the timer
    // is 0; after that the timer is infinite, and subtracting 1000 leaves it infinite.
    module->m_params.m_interval = 17.0f / speed;
    m_owner->Update(0.05f);
    ASSERT_EQ(Puffs(), 1u);
    for (int i = 0; i < 100; ++i)
        m_owner->Update(1000.0f);
    EXPECT_EQ(Puffs(), 1u);
}

// The offset is applied against the direction of travel, not scaled by speed: velocity (0, 0, 10)
// has direction (0, 0, 1), so z becomes 7 - 10 * 1 = -3.
TEST_F(ParticleTest, PuffAppearsBehindTheOwner)
{
    Emitter(Smoke(0.1f, 1.0f, 10.0f), CVector(5, 6, 7), CVector(0, 0, 10));
    m_owner->Update(0.05f);
    ASSERT_EQ(Puffs(), 1u);
    EXPECT_FLOAT_EQ(Last().m_position.m_x, 5);
    EXPECT_FLOAT_EQ(Last().m_position.m_y, 6);
    EXPECT_FLOAT_EQ(Last().m_position.m_z, -3);
    EXPECT_FLOAT_EQ(Last().m_node->m_position.m_z, -3);
}

// A zero velocity has no direction, so the offset of 10 must drop out rather than turn the
// position into NaN.
TEST_F(ParticleTest, StillOwnerEmitsAtItsPosition)
{
    Emitter(Smoke(0.1f, 1.0f, 10.0f), CVector(5, 6, 7));
    m_owner->Update(0.05f);
    ASSERT_EQ(Puffs(), 1u);
    EXPECT_FLOAT_EQ(Last().m_position.m_x, 5);
    EXPECT_FLOAT_EQ(Last().m_position.m_z, 7);
}

TEST_F(ParticleTest, PuffIsABillboardQuadUnderTheSceneRoot)
{
    Emitter(Smoke(0.1f, 2.0f), CVector(1, 2, 3));
    m_owner->Update(0.05f);
    ASSERT_EQ(Puffs(), 1u);
    CParticle& puff = Last();
    ASSERT_TRUE(puff.m_node);
    EXPECT_EQ(puff.m_color, 0xFFFFFFFFu);
    EXPECT_FLOAT_EQ(puff.m_life, 2.0f);
    EXPECT_FLOAT_EQ(puff.m_size.m_x, 3);
    EXPECT_EQ(puff.m_node->m_color, 0xFFFFFFFFu);
    EXPECT_TRUE(puff.m_node->m_billboard);
    ASSERT_TRUE(puff.m_node->m_texture);
    EXPECT_EQ(puff.m_node->m_texture->GetName(), "smoke.png");
    EXPECT_TRUE(puff.m_node->m_animated);
    EXPECT_EQ(puff.m_node->m_uvCols, 4);
    EXPECT_EQ(puff.m_node->m_uvRows, 2);
    EXPECT_FLOAT_EQ(puff.m_node->m_uvFps, 8.0f);
    EXPECT_FLOAT_EQ(puff.m_node->m_position.m_y, 2);
    EXPECT_FLOAT_EQ(puff.m_node->m_size.m_z, 3);
    ASSERT_EQ(m_engine.m_scene->m_children.size(), 1u);
    EXPECT_EQ(m_engine.m_scene->m_children.front(), puff.m_node);
}

TEST_F(ParticleTest, FadingPuffAtHalfItsLife)
{
    Emitter(Smoke(0.1f, 1.0f, 0.0f, 0.0f, true));
    m_owner->Update(0.05f);
    g_particleManager.Update(0.5f);
    ASSERT_EQ(Puffs(), 1u);
    // Alpha follows the remaining share of the lifetime: 0.5 / 1.0 * 255 = 127.5, cut to 127,
    // which is 0x7F. The colour bytes below it stay untouched.
    EXPECT_EQ(Last().m_node->m_color, 0x7FFFFFFFu);
}

TEST_F(ParticleTest, PuffGoesAtTheFirstUpdateWithLifeBelowZero)
{
    Emitter(Smoke(0.1f, 1.0f, 0.0f, 0.0f, true));
    m_owner->Update(0.05f);
    std::weak_ptr<CParticle> puff = g_particleManager.m_particles.back();
    g_particleManager.Update(0.5f);
    g_particleManager.Update(0.5f);
    // Life is now exactly 0, which still counts as alive: the puff stays listed and in the scene,
    // fully transparent, until a later update takes it below zero.
    ASSERT_EQ(Puffs(), 1u);
    EXPECT_EQ(Last().m_node->m_color, 0x00FFFFFFu);
    EXPECT_EQ(m_engine.m_scene->m_children.size(), 1u);

    g_particleManager.Update(0.01f);
    EXPECT_EQ(Puffs(), 0u);
    // The weak pointer shows that nothing else, such as the scene or the module, still holds the
    // puff after the manager drops it.
    EXPECT_TRUE(puff.expired());
    EXPECT_TRUE(m_engine.m_scene->m_children.empty());
}

TEST_F(ParticleTest, GrowAndSink)
{
    Emitter(Smoke(0.1f, 10.0f, 0.0f, 4.0f, false, true), CVector(0, 100, 0));
    m_owner->Update(0.05f);
    g_particleManager.Update(0.5f);
    CParticle& puff = Last();
    // Growth is per second and added to the start size: 3 + 4 * 0.5 = 5.
    EXPECT_FLOAT_EQ(puff.m_size.m_x, 5);
    EXPECT_FLOAT_EQ(puff.m_size.m_y, 5);
    EXPECT_FLOAT_EQ(puff.m_size.m_z, 5);
    EXPECT_FLOAT_EQ(puff.m_node->m_size.m_y, 5);
    EXPECT_FLOAT_EQ(puff.m_node->m_position.m_y, 98);
    // Without fading the colour stays.
    EXPECT_EQ(puff.m_node->m_color, 0xFFFFFFFFu);
}

TEST_F(ParticleTest, NoGrowthKeepsTheStartSize)
{
    Emitter(Smoke(0.1f, 10.0f));
    m_owner->Update(0.05f);
    g_particleManager.Update(0.5f);
    EXPECT_FLOAT_EQ(Last().m_size.m_x, 3);
    EXPECT_FLOAT_EQ(Last().m_node->m_size.m_x, 3);
    EXPECT_FLOAT_EQ(Last().m_node->m_position.m_y, 0);
}

TEST_F(ParticleTest, GoneOwnerEmitsNothingAndOldPuffsLiveOn)
{
    auto module = Emitter(Smoke(0.1f, 1.0f, 0.0f, 0.0f, true));
    m_owner->Update(0.05f);
    ASSERT_EQ(Puffs(), 1u);
    m_owner.reset();
    // Each step of 0.2 exceeds the interval of 0.1, so a module with a living owner would emit
    // here. These calls do not age the old puff either; that is left to the manager.
    for (int i = 0; i < 5; ++i)
        module->Update(0.2f);
    EXPECT_EQ(Puffs(), 1u);
    g_particleManager.Update(0.5f);
    EXPECT_EQ(Puffs(), 1u);
    // The life goes from 1.0 to 0.5 and now to -0.1, so the puff is removed.
    g_particleManager.Update(0.6f);
    EXPECT_EQ(Puffs(), 0u);
}

TEST_F(ParticleTest, EmptiedSceneRootIsHarmless)
{
    Emitter(Smoke(0.1f, 0.5f));
    m_owner->Update(0.05f);
    // Takes the node away behind the puff's back. When the puff dies it must cope with its node no
    // longer being among the root's children.
    m_engine.m_scene->m_children.clear();
    g_particleManager.Update(1.0f);
    EXPECT_EQ(Puffs(), 0u);
    EXPECT_TRUE(m_engine.m_scene->m_children.empty());
}

TEST_F(ParticleTest, ZeroLifetimeFadesToNothingInsteadOfDividingByZero)
{
    Emitter(Smoke(0.1f, 0.0f, 0.0f, 0.0f, true));
    m_owner->Update(0.05f);
    // A step of 0 keeps the life at 0, so the puff survives and the fade has to work out 0 / 0.
    // The expected result is alpha 0.
    g_particleManager.Update(0.0f);
    ASSERT_EQ(Puffs(), 1u);
    EXPECT_EQ(Last().m_node->m_color, 0x00FFFFFFu);
    g_particleManager.Update(0.01f);
    EXPECT_EQ(Puffs(), 0u);
}

TEST_F(ParticleTest, FadeAlphaIsClampedToAByte)
{
    // A life above the lifetime would give more than 255.
    CParticle puff(Smoke(0.1f, 1.0f, 0.0f, 0.0f, true), CVector(), 0xFFFFFFFF, 5.0f);
    puff.Init();
    // The unclamped alpha would be 5 / 1 * 255 = 1275, which does not fit in the top byte of the
    // colour.
    EXPECT_TRUE(puff.Update(0.0f));
    EXPECT_EQ(puff.m_node->m_color, 0xFFFFFFFFu);
    puff.DeInit();
    // A repeated DeInit must do no harm.
    puff.DeInit();
    EXPECT_TRUE(m_engine.m_scene->m_children.empty());
}

TEST_F(ParticleTest, ManagerUpdatesEveryPuffAndDropsTheDeadOnes)
{
    g_particleManager.m_particles.clear();
    for (float life : {0.1f, 1.0f, 0.2f}) {
        auto puff = std::make_shared<CParticle>(Smoke(), CVector(), 0xFFFFFFFF, life);
        puff->Init();
        g_particleManager.m_particles.push_back(puff);
    }
    // Leaves lives of -0.05, 0.85 and 0.05. Removing the first puff must not make the loop skip
    // the next one, and the survivors keep their order.
    g_particleManager.Update(0.15f);
    ASSERT_EQ(Puffs(), 2u);
    EXPECT_NEAR(g_particleManager.m_particles.front()->m_life, 0.85f, 1e-6);
    EXPECT_NEAR(g_particleManager.m_particles.back()->m_life, 0.05f, 1e-6);
    EXPECT_EQ(m_engine.m_scene->m_children.size(), 2u);
}

TEST_F(ParticleTest, ClearTakesEveryPuffDown)
{
    Emitter(Smoke(0.1f));
    m_owner->Update(0.05f);
    // The timer stands at 0.1 after the first puff, so a step of 0.2 takes it below zero and emits
    // the second.
    m_owner->Update(0.2f);
    ASSERT_EQ(Puffs(), 2u);
    g_particleManager.Clear();
    EXPECT_EQ(Puffs(), 0u);
    EXPECT_TRUE(m_engine.m_scene->m_children.empty());
}

TEST_F(ParticleTest, StructCopiesEveryField)
{
    CParticleStruct a("a.png", CVector(1, 2, 3), 0.5f, 2, 3, 4.0f, 5.0f, 6.0f, 7.0f, 8.0f, 9.0f, true, false);
    CParticleStruct b = a;
    // Starts with different values and opposite flags, so a field left out of the assignment would
    // show up in the checks below.
    CParticleStruct c("c.png", CVector(), 0, 0, 0, 0, 0, 0, 0, 0, 0, false, true);
    c = a;
    for (const CParticleStruct* s : {&b, &c}) {
        EXPECT_EQ(s->m_texture, "a.png");
        EXPECT_FLOAT_EQ(s->m_startSize.m_z, 3);
        EXPECT_FLOAT_EQ(s->m_interval, 0.5f);
        EXPECT_EQ(s->m_uvCols, 2);
        EXPECT_EQ(s->m_uvRows, 3);
        EXPECT_FLOAT_EQ(s->m_uvFps, 4);
        EXPECT_FLOAT_EQ(s->m_lifetime, 5);
        EXPECT_FLOAT_EQ(s->m_reserved1, 6);
        EXPECT_FLOAT_EQ(s->m_reserved2, 7);
        EXPECT_FLOAT_EQ(s->m_trailOffset, 8);
        EXPECT_FLOAT_EQ(s->m_growRate, 9);
        EXPECT_TRUE(s->m_bFade);
        EXPECT_FALSE(s->m_bSink);
    }
}

// Uses TEST rather than the fixture, so SetUp does not register the node class. EXPECT_DEATH runs
// Init in a child process and looks for the text in its error output.
TEST(ParticleDeathTest, MissingQuadNodeStopsTheProgram)
{
    test::FactoryGuard empty;
    CParticle puff(Smoke(), CVector(), 0xFFFFFFFF, 1.0f);
    EXPECT_DEATH(puff.Init(), "QuadNode");
}

}  // namespace
