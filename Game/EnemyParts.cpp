/*
 * Builds, moves and removes the two parts an enemy is made of, its hit box and its model node.
 * Creation registers a part with the collision world or scene root, and removal takes it out
 * again. Most helpers accept a null part and do nothing, but FaceAlong goes through RequireNode
 * and stops the program.
 */
#include "Game/EnemyParts.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Collision/CollisionWorld.h"
#include "Game/RunningGame.h"
#include "GameEngine/Entity.h"
#include "GameEngine/GameEngine.h"
#include "GraphicsEngine/MeshManager.h"
#include "GraphicsEngine/SceneNode.h"

std::shared_ptr<CCollisionNode> CreateHitBox(CEntity& owner, FastDelegate1<CollisionInfo&> handler,
                                             const CVector& pos, const CVector& edges, const std::string& name)
{
    CCollisionWorld& collisions = RunningCollisionWorld();
    auto box = std::make_shared<CCollisionNode>(handler);
    box->CreateBox(collisions.m_space, collisions.m_world, pos, edges, 0.0f);
    box->m_name = name;
    // A weak reference, so the box does not keep its enemy alive. The owner must already be held
    // by a shared_ptr, or this stays empty.
    box->m_owner = owner.weak_from_this();
    collisions.AddNode(box);
    return box;
}

void RemoveHitBox(const std::shared_ptr<CCollisionNode>& box)
{
    if (box)
        RunningCollisionWorld().RemoveNode(box);
}

void ReleaseHitBox(const std::shared_ptr<CCollisionNode>& box)
{
    // A world cleared without DeInit must not leave a box for later rays.
    if (box && g_pGameEngine && g_pGameEngine->m_collisionWorld)
        g_pGameEngine->m_collisionWorld->RemoveNode(box);
}

std::shared_ptr<CSceneNode> LoadModel(const std::string& file)
{
    if (std::shared_ptr<CSceneNode> model = g_meshManager.FindMesh(file))
        return model;
    // Carries the file name, so callers get a usable node rather than null.
    auto placeholder = std::make_shared<CSceneNode>();
    placeholder->m_name = file;
    return placeholder;
}

void AddToScene(const std::shared_ptr<CSceneNode>& node) { SceneRoot().AddNode(node); }

void RemoveFromScene(const std::shared_ptr<CSceneNode>& node)
{
    if (node)
        SceneRoot().RemoveNode(node);
}

void TakeDownParts(const std::shared_ptr<CSceneNode>& model, const std::shared_ptr<CCollisionNode>& box)
{
    RemoveFromScene(model);
    RemoveHitBox(box);
}

void MoveParts(const std::shared_ptr<CSceneNode>& model, const std::shared_ptr<CCollisionNode>& box,
               const CVector& pos)
{
    if (box)
        box->SetLocation(pos);
    if (model)
        model->m_position = pos;
}

CMatrix FaceAlong(const std::shared_ptr<CSceneNode>& model, const CVector& pos, const CVector& vel,
                  const char* who)
{
    CSceneNode& node = RequireNode(model, who);
    // FaceTowards takes a point, not a direction, hence position plus velocity.
    node.FaceTowards(pos + vel);
    return node.m_rotation;
}

CVector PointOnBearing(int bearing, double radius, float height)
{
    // Bearing 180 gives about 0.005 radians, so radius 100 lands near (0.5, height, 100). Bearing
    // 0 gives -3.13, close to the opposite side.
    const float radians = static_cast<float>(bearing) / 360.0f * 6.27f - 3.13f;
    return CVector(static_cast<float>(std::sin(static_cast<double>(radians)) * radius), height,
                   static_cast<float>(std::cos(static_cast<double>(radians)) * radius));
}

CSceneNode& RequireNode(const std::shared_ptr<CSceneNode>& node, const char* who)
{
    if (!node) {
        // Flushed first so that earlier output comes before the error message.
        std::fflush(stdout);
        std::fprintf(stderr, "%s: no model node (Init has not run)\n", who);
        std::abort();
    }
    return *node;
}
