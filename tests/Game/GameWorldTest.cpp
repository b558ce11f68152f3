/*
 * Checks the test world that the other game tests stand on: it installs a launched engine behind
 * the global accessors and restores the previous globals when destroyed. The death tests show that
 * an accessor without its object stops the program with a message naming it.
 */
#include <gtest/gtest.h>

#include "Collision/CollisionWorld.h"
#include "Game/RunningGame.h"
#include "GraphicsEngine/Camera.h"
#include "GraphicsEngine/SceneNode.h"
#include "Utility/Paths.h"
#include "support/GameWorld.h"

TEST(GameWorld, RunsTheRealLaunchAndPutsTheGlobalsBack)
{
    CGameEngine* before = g_pGameEngine;
    const std::string dataBefore = g_dataPath;
    {
        // The inner scope ends the world's life before the globals are compared.
        test::GameWorld game;
        EXPECT_EQ(g_pGameEngine, &game.Engine());
        EXPECT_EQ(&RunningEngine(), &game.Engine());
        EXPECT_EQ(&RunningWorld(), &game.World());
        EXPECT_EQ(&SceneRoot(), &game.Scene());
        EXPECT_EQ(SceneRoot().m_name, "ROOT");
        EXPECT_EQ(&RunningCamera(), &game.Camera());
        EXPECT_EQ(&RunningCollisionWorld(), &game.Collision());
        EXPECT_EQ(g_dataPath, FLAK_RESOURCE_DIR);
        EXPECT_EQ(game.Engine().m_explosionTextures.size(), 6u);
        EXPECT_GT(game.Engine().GetNumLevels(), 2);
        EXPECT_EQ(game.Viewport().GetActiveCamera().get(), &game.Camera());
        EXPECT_TRUE(game.m_log.empty());
    }
    EXPECT_EQ(g_pGameEngine, before);
    EXPECT_EQ(g_dataPath, dataBefore);
}

TEST(GameWorldDeathTest, AMissingEngineIsNamed)
{
    // Puts the old engine pointer back when the test ends.
    test::ScopedGlobal<CGameEngine*> none(g_pGameEngine, nullptr);
    EXPECT_DEATH(RunningEngine(), "The running game has no game engine");
}

TEST(GameWorldDeathTest, AMissingSceneRootIsNamed)
{
    test::GameWorld game;
    // The engine stays in place, so only the scene root can be reported.
    game.Engine().m_scene.reset();
    EXPECT_DEATH(SceneRoot(), "The running game has no scene root");
}
