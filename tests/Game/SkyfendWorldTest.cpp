/*
 * Checks that the world files each added entity in the list of everything and, by its kind, in the
 * lists of missiles, bonuses and bosses. The fixture fills one world with six entities and keeps
 * its own pointers to them. The tests then remove, clear or add and compare whole lists, so both
 * the identity and the order of the entries count. Calls through a CWorld reference must reach the
 * same bookkeeping as calls on the derived class.
 */
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Game/BonusEntity.h"
#include "Game/BossEntity.h"
#include "Game/JetBossEntity.h"
#include "Game/MissileEntity.h"
#include "Game/SkyfendWorld.h"

namespace {

using EntityList = std::list<std::shared_ptr<CEntity>>;

class SkyfendWorldTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_gun->m_name = "Gunner";
        m_tracer->m_name = "Tracer";
        // The order here is the order the expected lists use. The boss goes in before the jet, so
        // m_bosses must read boss, then jet.
        for (const std::shared_ptr<CEntity>& e :
             std::vector<std::shared_ptr<CEntity>>{m_gun, m_missile, m_bonus, m_boss, m_jet, m_tracer})
            m_world.AddEntity(e);
    }

    std::shared_ptr<CEntity> m_gun = std::make_shared<CEntity>();
    std::shared_ptr<CEntity> m_missile = std::make_shared<CMissileEntity>();
    std::shared_ptr<CEntity> m_bonus = std::make_shared<CBonusEntity>();
    std::shared_ptr<CEntity> m_boss = std::make_shared<CBossEntity>();
    std::shared_ptr<CEntity> m_jet = std::make_shared<CJetBossEntity>();
    std::shared_ptr<CEntity> m_tracer = std::make_shared<CEntity>();
    CSkyfendWorld m_world;
};

TEST_F(SkyfendWorldTest, EntitiesAreSortedByKind)
{
    EXPECT_EQ(m_world.m_missiles, (EntityList{m_missile}));
    EXPECT_EQ(m_world.m_bonuses, (EntityList{m_bonus}));
    // The jet boss has no list of its own; it shares the one for bosses.
    EXPECT_EQ(m_world.m_bosses, (EntityList{m_boss, m_jet}));
    EXPECT_EQ(m_world.m_entities, (EntityList{m_gun, m_missile, m_bonus, m_boss, m_jet, m_tracer}));
    EXPECT_TRUE(m_world.AnyEnemiesLeft());
}

TEST_F(SkyfendWorldTest, RemovingKeepsTheListsInStep)
{
    m_world.RemoveEntity(m_jet);
    EXPECT_EQ(m_world.m_bosses, (EntityList{m_boss}));
    m_world.RemoveEntity(m_missile);
    EXPECT_TRUE(m_world.m_missiles.empty());
    // The gun is in the common list only, so removing it must leave the typed lists as they are.
    m_world.RemoveEntity(m_gun);
    EXPECT_EQ(m_world.m_entities, (EntityList{m_bonus, m_boss, m_tracer}));
    EXPECT_EQ(m_world.m_bonuses, (EntityList{m_bonus}));
}

TEST_F(SkyfendWorldTest, RemovingAnAbsentEntityChangesNothing)
{
    // This one has a listed kind but was not added, so a removal that matched by kind instead of
    // by pointer would take out m_missile.
    auto stranger = std::make_shared<CMissileEntity>();
    m_world.RemoveEntity(stranger);
    m_world.RemoveEntity(std::make_shared<CEntity>());
    m_world.RemoveEntity(nullptr);
    EXPECT_EQ(m_world.m_entities.size(), 6u);
    EXPECT_EQ(m_world.m_missiles, (EntityList{m_missile}));
    EXPECT_EQ(m_world.m_bosses.size(), 2u);
}

TEST_F(SkyfendWorldTest, ClearEntitiesEmptiesAllFourThroughTheBase)
{
    CWorld& base = m_world;
    base.ClearEntities();
    EXPECT_TRUE(m_world.m_entities.empty());
    EXPECT_TRUE(m_world.m_missiles.empty());
    EXPECT_TRUE(m_world.m_bonuses.empty());
    EXPECT_TRUE(m_world.m_bosses.empty());
    EXPECT_FALSE(m_world.AnyEnemiesLeft());
}

TEST_F(SkyfendWorldTest, AddingThroughTheBaseFillsTheTypedLists)
{
    CWorld& base = m_world;
    auto second = std::make_shared<CMissileEntity>();
    base.AddEntity(second);
    EXPECT_EQ(m_world.m_missiles, (EntityList{m_missile, second}));
    base.RemoveEntity(m_missile);
    EXPECT_EQ(m_world.m_missiles, (EntityList{second}));
}

TEST(SkyfendWorldEnemiesTest, GunAndTracerAreNoEnemies)
{
    CSkyfendWorld world;
    EXPECT_FALSE(world.AnyEnemiesLeft());
    // A plain CEntity stands for the gun and the tracer here, since both are of that type in the
    // fixture.
    world.AddEntity(std::make_shared<CEntity>());
    world.AddEntity(std::make_shared<CEntity>());
    EXPECT_FALSE(world.AnyEnemiesLeft());
    // A bonus counts as an enemy, so a single one turns the answer to true.
    world.AddEntity(std::make_shared<CBonusEntity>());
    EXPECT_TRUE(world.AnyEnemiesLeft());
}

TEST(SkyfendWorldEnemiesTest, EveryEnemyKindSaysSo)
{
    EXPECT_TRUE(CMissileEntity().IsEnemy());
    EXPECT_TRUE(CBonusEntity().IsEnemy());
    EXPECT_TRUE(CBossEntity().IsEnemy());
    EXPECT_TRUE(CJetBossEntity().IsEnemy());
    EXPECT_FALSE(CEntity().IsEnemy());
}

}  // namespace
