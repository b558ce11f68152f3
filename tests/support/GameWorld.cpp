/*
 * Builds a whole game engine on recording and scripted parts, and offers shortcuts to drive its
 * world and query the result. The members set up paths, factory, sounds and random source before
 * the constructor body makes the engine, and they are undone only after the destructor body has
 * destroyed it.
 */
#include "support/GameWorld.h"

#include <algorithm>

#include "Collision/CollisionWorld.h"
#include "GameEngine/ParticleManager.h"
#include "GraphicsEngine/BoxNode.h"
#include "GraphicsEngine/Camera.h"
#include "GraphicsEngine/MeshManager.h"
#include "GraphicsEngine/QuadNode.h"
#include "GraphicsEngine/SceneNode.h"
#include "Utility/Factory.h"
#include "Utility/Paths.h"

namespace test {

GameWorld::GameWorld(const std::string& dataPath)
    : m_dataPath(g_dataPath, dataPath), m_docPath(g_docPath, m_docs.Path()), m_running(g_pGameEngine, nullptr)
{
    g_meshManager.Clear();
    g_particleManager.Clear();
    // Seeded before the engine exists, so random draws made during Init repeat from test to test.
    Random::Seed(1);
    m_engine = std::make_unique<CSkyfendGameEngine>();
    m_engine->RegisterClasses();
    // Comes after RegisterClasses so that "Viewport" ends up as the recording one, which
    // Viewport() relies on.
    g_factory.RegisterClass<CViewport, RecordingViewport>("Viewport");
    g_factory.RegisterClass<CCamera>("Camera");
    g_factory.RegisterClass<CQuadNode>("QuadNode");
    g_factory.RegisterClass<CBoxNode>("BoxNode");
    m_engine->Init();
    // The first frame's drawing hands the engine's camera to the viewport.
    m_engine->m_viewport->m_camera = m_engine->m_camera;
    // Drops whatever Init logged, so a test's log starts empty.
    m_log.clear();
}

GameWorld::~GameWorld()
{
    g_particleManager.Clear();
    // Destroyed here and not with the members, so that the mesh cache is emptied after the engine
    // has gone.
    m_engine.reset();
    g_meshManager.Clear();
}

// Throws std::bad_cast if the engine's viewport is of another type.
RecordingViewport& GameWorld::Viewport() { return dynamic_cast<RecordingViewport&>(*m_engine->m_viewport); }

void GameWorld::UpdateWorld(float dt, int frames)
{
    // Each step gets the full dt: 1.0f / 60 with 60 frames advances about one second.
    for (int i = 0; i < frames; ++i)
        m_engine->m_world->Update(dt);
}

int GameWorld::Shoot(const CVector& origin, const CVector& direction)
{
    CollisionInfoList hits;
    Collision().RayCollides(origin, direction, 10000.0f, hits);
    Collision().DispatchHits(hits);
    return static_cast<int>(hits.size());
}

bool GameWorld::RayHitsAnything(const CVector& origin, const CVector& direction)
{
    CollisionInfoList hits;
    // The hits are not dispatched, so no handler runs, unlike in Shoot.
    return Collision().RayCollides(origin, direction, 10000.0f, hits);
}

bool GameWorld::SceneHolds(const std::shared_ptr<CSceneNode>& node) const
{
    const auto& children = m_engine->m_scene->m_children;
    return std::find(children.begin(), children.end(), node) != children.end();
}

size_t GameWorld::SceneCount(const std::string& name) const
{
    const auto& children = m_engine->m_scene->m_children;
    // Counts direct children only and skips null entries.
    return static_cast<size_t>(std::count_if(children.begin(), children.end(),
                                             [&](const auto& child) { return child && child->m_name == name; }));
}

int GameWorld::Plays(const std::string& file) const
{
    // Matches whole log entries, so the file name must be exactly as logged after "play ".
    return static_cast<int>(std::count(m_log.begin(), m_log.end(), "play " + file));
}

}  // namespace test
