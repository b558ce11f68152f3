/*
 * Every accessor starts from the global engine pointer and looks its object up anew on each call,
 * so a replaced camera or world is seen at once. The references own nothing and should not be kept
 * across such a replacement.
 */
#include "Game/RunningGame.h"

#include <cstdio>
#include <cstdlib>

#include "Collision/CollisionWorld.h"
#include "Game/GunnerEntity.h"
#include "Game/SkyfendGameEngine.h"
#include "Game/SkyfendWorld.h"
#include "GraphicsEngine/Camera.h"
#include "GraphicsEngine/SceneNode.h"
#include "GraphicsEngine/Viewport.h"

namespace {

[[noreturn]] void Missing(const char* what)
{
    // abort need not flush buffered output, so earlier log lines are pushed out first.
    std::fflush(stdout);
    std::fprintf(stderr, "The running game has no %s\n", what);
    std::abort();
}

template <typename T>
T& Checked(T* object, const char* what)
{
    if (!object)
        Missing(what);
    return *object;
}

}  // namespace

CSkyfendGameEngine& RunningEngine()
{
    // The cast yields null both when no engine is set and when the engine is of another type;
    // either one stops the program.
    return Checked(dynamic_cast<CSkyfendGameEngine*>(g_pGameEngine), "game engine");
}

CSkyfendWorld& RunningWorld() { return Checked(RunningEngine().m_world.get(), "world"); }

CSceneNode& SceneRoot() { return Checked(RunningEngine().m_scene.get(), "scene root"); }

CCamera& RunningCamera() { return Checked(RunningEngine().m_camera.get(), "camera"); }

CCollisionWorld& RunningCollisionWorld()
{
    return Checked(RunningEngine().m_collisionWorld.get(), "collision world");
}

CViewport& RunningViewport() { return Checked(RunningEngine().m_viewport.get(), "viewport"); }

CGunnerEntity& RunningGunner() { return Checked(RunningEngine().m_gunner.get(), "gun"); }
