#pragma once
// The game as the gameplay and screen tests need it, headless: a fresh
// factory with the generic classes plus "QuadNode", "BoxNode", a recording
// "Viewport" and a fake "Texture"; recording sounds logging into m_log; the
// scripted random source (seeded with 1); g_dataPath at the built resource
// folder (or the given one) and g_docPath at an empty folder; and a fresh
// CSkyfendGameEngine as g_pGameEngine after its real Init: scene root,
// camera, collision world, world, gun, explosion list, levels. The mesh
// cache and the smoke puffs are emptied before and after.
//   test::GameWorld game;
//   auto missile = std::make_shared<CMissileEntity>();
//   missile->Init(pos, size); ...; game.World().AddEntity(missile);
//   game.UpdateWorld(1.0f / 60);
//   game.Shoot(origin, direction);         // RayCollides, then DispatchHits
//   EXPECT_EQ(game.m_log, (std::vector<std::string>{"play Explosion_Small_02.wav"}));
#include <memory>
#include <string>
#include <vector>

#include "Game/SkyfendGameEngine.h"
#include "Game/SkyfendWorld.h"
#include "GraphicsEngine/MathTypes.h"
#include "support/FakeTexture.h"
#include "support/RecordingSound.h"
#include "support/RecordingViewport.h"
#include "support/ScriptedRandom.h"
#include "support/TestSupport.h"

class CCamera;
class CCollisionWorld;
class CSceneNode;

namespace test {

class GameWorld
{
public:
    explicit GameWorld(const std::string& dataPath = FLAK_RESOURCE_DIR);
    ~GameWorld();
    GameWorld(const GameWorld&) = delete;
    GameWorld& operator=(const GameWorld&) = delete;

    CSkyfendGameEngine& Engine() { return *m_engine; }
    CSkyfendWorld& World() { return *m_engine->m_world; }
    CSceneNode& Scene() { return *m_engine->m_scene; }
    CCamera& Camera() { return *m_engine->m_camera; }
    CCollisionWorld& Collision() { return *m_engine->m_collisionWorld; }
    RecordingViewport& Viewport();

    // The world's update, frames times.
    void UpdateWorld(float dt, int frames = 1);
    // A shot's query: the boxes on the ray (length 10000) get their handlers
    // called. Returns how many boxes the ray met (before dispatching).
    int Shoot(const CVector& origin, const CVector& direction);
    // Whether the ray meets any box at all.
    bool RayHitsAnything(const CVector& origin, const CVector& direction);
    // Direct children of the scene root.
    bool SceneHolds(const std::shared_ptr<CSceneNode>& node) const;
    size_t SceneCount(const std::string& name) const;
    // How often a file was played.
    int Plays(const std::string& file) const;

    FactoryGuard m_factory;
    TempDir m_docs;
    ScopedGlobal<std::string> m_dataPath;
    ScopedGlobal<std::string> m_docPath;
    FakeTextures m_textures;
    std::vector<std::string> m_log;
    RecordingSounds m_sounds{m_log};
    ScriptedRandom m_random;
    ScopedGlobal<CGameEngine*> m_running;

private:
    std::unique_ptr<CSkyfendGameEngine> m_engine;
};

}  // namespace test
