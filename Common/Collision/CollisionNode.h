#pragma once
#include <memory>
#include <string>
#include <vector>

#include <ode/ode.h>

#include "EventSystem/FastDelegate.h"
#include "GraphicsEngine/MathTypes.h"

class CEntity;
class CLinesNode;

// One ray-box hit: the user data of both geoms of the pair as the collision
// library hands it over (the ray's is null, a box's is its CCollisionNode),
// and the pair's first contact.
struct CollisionInfo
{
    void* m_data1 = nullptr;
    void* m_data2 = nullptr;
    CVector m_position;
    CVector m_normal;
};

using CollisionInfoList = std::vector<CollisionInfo>;

// One axis-aligned box owned by a target entity. The box geom's user data is
// this node; the wireframe draws its edges when debug drawing is on.
class CCollisionNode
{
public:
    explicit CCollisionNode(FastDelegate1<CollisionInfo&> onCollision);
    ~CCollisionNode();
    CCollisionNode(const CCollisionNode&) = delete;
    CCollisionNode& operator=(const CCollisionNode&) = delete;

    // size holds the full side lengths; NaN or negative ones count as 0.
    // The last argument is not used.
    void CreateBox(dSpaceID space, dWorldID world, const CVector& pos, const CVector& size, float unused);
    void SetLocation(const CVector& pos);
    void ResizeBox(const CVector& size);
    // (0, 0, 0) without a box.
    CVector GetLocation() const;
    // Destroys the box geom; the node stays usable but is never hit again.
    void DestroyBox();

    dSpaceID m_space = nullptr;
    dWorldID m_world = nullptr;
    dGeomID m_box = nullptr;
    std::string m_name;
    FastDelegate1<CollisionInfo&> m_onCollision;
    std::shared_ptr<CLinesNode> m_wireframe;
    // The entity the handler belongs to; a hit on a box whose entity is gone
    // is not reported.
    std::weak_ptr<CEntity> m_owner;
};
