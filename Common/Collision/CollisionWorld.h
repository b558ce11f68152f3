#pragma once
#include <list>
#include <memory>

#include <ode/ode.h>

#include "Collision/CollisionNode.h"

// Ray queries against the boxes of the target entities, over the collision
// library's hash space. Nothing is ever simulated; the world only exists for
// CreateBox. Shutdown (or destruction) releases every geom and closes the
// library.
class CCollisionWorld
{
public:
    CCollisionWorld() = default;
    ~CCollisionWorld();
    CCollisionWorld(const CCollisionWorld&) = delete;
    CCollisionWorld& operator=(const CCollisionWorld&) = delete;

    bool Init();
    // Idempotent. Listed nodes lose their boxes; nodes held elsewhere can
    // still be destroyed afterwards.
    void Shutdown();

    // Lists the node; its box must already be in m_space. Re-adding a node
    // taken out with RemoveNode does not put its box back into the space.
    void AddNode(const std::shared_ptr<CCollisionNode>& node);
    void RemoveNode(const std::shared_ptr<CCollisionNode>& node);
    void RemoveAllNodes();

    // Fills hits with one entry per box on the ray, in the space's order
    // (not by distance); true when there is at least one. A direction that
    // is not finite or shorter than 1e-6 hits nothing.
    bool RayCollides(const CVector& origin, const CVector& direction, float length, CollisionInfoList& hits);

    // Calls the handler of every listed box in hits whose entity is alive,
    // after printing it; returns how many were reported. A handler may
    // remove other nodes or drop their entities: those are skipped.
    int DispatchHits(const CollisionInfoList& hits);

    dWorldID m_world = nullptr;
    dSpaceID m_space = nullptr;
    std::list<std::shared_ptr<CCollisionNode>> m_nodes;
    dJointGroupID m_contactGroup = nullptr;
    dGeomID m_ray = nullptr;
    bool m_bDebugDraw = false;

private:
    bool m_bInitialised = false;
};
