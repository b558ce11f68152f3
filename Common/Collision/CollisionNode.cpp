/*
 * Keeps an ODE box geom and the wireframe that outlines it in step, passing position and size
 * changes to both. The geom holds the node's address as user data, which is how a hit finds its
 * node again, so the box must not outlive the node and the destructor destroys it.
 */
#include "Collision/CollisionNode.h"

#include <cmath>

#include "GraphicsEngine/LinesNode.h"

namespace {

// The library aborts on a negative or NaN side length.
dReal SideLength(float length)
{
    // NaN fails the comparison too, so both NaN and -2 become 0.
    return (length >= 0.0f) ? static_cast<dReal>(length) : dReal(0);
}

// The twelve edges of the unit cube around the origin, two points each.
const float kCubeEdges[24 * 3] = {
    // the four edges along x
    -0.5f, -0.5f, -0.5f, 0.5f, -0.5f, -0.5f,
    -0.5f, 0.5f, -0.5f, 0.5f, 0.5f, -0.5f,
    -0.5f, -0.5f, 0.5f, 0.5f, -0.5f, 0.5f,
    -0.5f, 0.5f, 0.5f, 0.5f, 0.5f, 0.5f,
    // along y
    -0.5f, -0.5f, -0.5f, -0.5f, 0.5f, -0.5f,
    0.5f, -0.5f, -0.5f, 0.5f, 0.5f, -0.5f,
    -0.5f, -0.5f, 0.5f, -0.5f, 0.5f, 0.5f,
    0.5f, -0.5f, 0.5f, 0.5f, 0.5f, 0.5f,
    // along z
    -0.5f, -0.5f, -0.5f, -0.5f, -0.5f, 0.5f,
    0.5f, -0.5f, -0.5f, 0.5f, -0.5f, 0.5f,
    -0.5f, 0.5f, -0.5f, -0.5f, 0.5f, 0.5f,
    0.5f, 0.5f, -0.5f, 0.5f, 0.5f, 0.5f,
};

}  // namespace

CCollisionNode::CCollisionNode(FastDelegate1<CollisionInfo&> onCollision) : m_onCollision(onCollision) {}

CCollisionNode::~CCollisionNode()
{
    DestroyBox();
    m_wireframe.reset();
    m_name.clear();
}

void CCollisionNode::CreateBox(dSpaceID space, dWorldID world, const CVector& pos, const CVector& size, float)
{
    // Releases the box of an earlier call, whose handle would otherwise be overwritten and lost.
    DestroyBox();
    m_space = space;
    m_world = world;
    m_box = dCreateBox(space, SideLength(size.m_x), SideLength(size.m_y), SideLength(size.m_z));
    SetLocation(pos);
    dGeomSetData(m_box, this);

    m_wireframe = std::make_shared<CLinesNode>();
    m_wireframe->Init(24, kCubeEdges);
    // The edges run from -0.5 to 0.5, so full side lengths serve as the scale: a size of 4 spans
    // -2 to 2.
    m_wireframe->m_scale = size;
    m_wireframe->m_position = pos;
}

void CCollisionNode::SetLocation(const CVector& pos)
{
    if (m_box)
        dGeomSetPosition(m_box, pos.m_x, pos.m_y, pos.m_z);
    if (m_wireframe)
        m_wireframe->m_position = pos;
}

void CCollisionNode::ResizeBox(const CVector& size)
{
    if (m_wireframe)
        m_wireframe->m_scale = size;
    if (m_box)
        dGeomBoxSetLengths(m_box, SideLength(size.m_x), SideLength(size.m_y), SideLength(size.m_z));
}

CVector CCollisionNode::GetLocation() const
{
    if (!m_box)
        return CVector();
    const dReal* p = dGeomGetPosition(m_box);
    return CVector(static_cast<float>(p[0]), static_cast<float>(p[1]), static_cast<float>(p[2]));
}

void CCollisionNode::DestroyBox()
{
    if (m_box) {
        dGeomDestroy(m_box);
        // Cleared so that a later call, such as the destructor's after the world's Shutdown, does
        // not destroy the geom twice.
        m_box = nullptr;
    }
}
