/*
 * Answers ray queries against target boxes held in an ODE hash space and reports the hits to their
 * nodes. RayCollides gathers one entry per box through NearCallback; DispatchHits then takes such
 * a list, matches its user data against the listed nodes and calls their handlers. Init has to run
 * before boxes are made, as they are created in m_space. Querying and reporting are separate
 * steps, so nodes may disappear between them.
 */
#include "Collision/CollisionWorld.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "GameEngine/Entity.h"
#include "GameEngine/GameEngine.h"
#include "GraphicsEngine/LinesNode.h"
#include "GraphicsEngine/SceneNode.h"

namespace {

CSceneNode* SceneRoot()
{
    return g_pGameEngine ? g_pGameEngine->m_scene.get() : nullptr;
}

// ODE calls this for each pair whose bounds may overlap; dCollide makes the exact test. Only the
// first contact is stored, so a box gives at most one hit however many contacts it has.
void NearCallback(void* data, dGeomID o1, dGeomID o2)
{
    auto* hits = static_cast<CollisionInfoList*>(data);
    void* data1 = dGeomGetData(o1);
    void* data2 = dGeomGetData(o2);

    dContact contacts[8] = {};
    for (dContact& contact : contacts) {
        contact.surface.mode = dContactBounce | dContactSoftCFM;
        contact.surface.mu = dInfinity;
        contact.surface.mu2 = 0;
        contact.surface.bounce = 0.8;
        contact.surface.bounce_vel = 0.1;
        contact.surface.soft_cfm = 0.01;
    }
    // The geoms sit inside larger dContact structs, so the stride is the size of the whole struct.
    int n = dCollide(o1, o2, 8, &contacts[0].geom, sizeof(dContact));
    if (n > 0) {
        const dContactGeom& first = contacts[0].geom;
        CollisionInfo info;
        info.m_data1 = data1;
        info.m_data2 = data2;
        info.m_position = CVector(static_cast<float>(first.pos[0]), static_cast<float>(first.pos[1]),
                                  static_cast<float>(first.pos[2]));
        info.m_normal = CVector(static_cast<float>(first.normal[0]), static_cast<float>(first.normal[1]),
                                static_cast<float>(first.normal[2]));
        hits->push_back(info);
    }
}

// The library aborts on a zero or NaN ray direction.
bool UsableDirection(const CVector& d)
{
    if (!std::isfinite(d.m_x) || !std::isfinite(d.m_y) || !std::isfinite(d.m_z))
        return false;
    // Computed in double because squares of large floats overflow: 1e30 squared is 1e60, far above
    // the float limit of about 3.4e38.
    double length = std::sqrt(double(d.m_x) * d.m_x + double(d.m_y) * d.m_y + double(d.m_z) * d.m_z);
    return length >= 1e-6;
}

}  // namespace

CCollisionWorld::~CCollisionWorld()
{
    // Must come before the list is cleared, so that listed nodes have given up their boxes before
    // ODE closes and their destructors make no further call into it.
    Shutdown();
    m_nodes.clear();
}

bool CCollisionWorld::Init()
{
    if (m_bInitialised)
        return true;
    dInitODE2(0);
    m_world = dWorldCreate();
    m_space = dHashSpaceCreate(nullptr);
    // Boxes belong to their nodes: the space must never destroy them.
    dSpaceSetCleanup(m_space, 0);
    m_contactGroup = dJointGroupCreate(0);

    dWorldSetGravity(m_world, 0, -9.8, 0);
    dWorldSetCFM(m_world, 1e-5);
    dWorldSetAutoDisableFlag(m_world, 1);
    dWorldSetAutoDisableAverageSamplesCount(m_world, 10);
    dWorldSetLinearDamping(m_world, 0.00001);
    dWorldSetAngularDamping(m_world, 0.005);
    dWorldSetMaxAngularSpeed(m_world, 200);
    dWorldSetContactMaxCorrectingVel(m_world, 0.1);
    dWorldSetContactSurfaceLayer(m_world, 0.001);
    dAllocateODEDataForThread(dAllocateMaskAll);
    m_bInitialised = true;
    return true;
}

void CCollisionWorld::Shutdown()
{
    if (!m_bInitialised)
        return;
    // The ray belongs to no space and has to be released by itself. Clearing the pointer lets
    // RayCollides make a new one after another Init.
    if (m_ray) {
        dGeomDestroy(m_ray);
        m_ray = nullptr;
    }
    // The space does not clean up its geoms, so each listed node destroys its own box while ODE is
    // still open.
    for (const std::shared_ptr<CCollisionNode>& node : m_nodes)
        node->DestroyBox();
    dWorldDestroy(m_world);
    m_world = nullptr;
    dSpaceDestroy(m_space);
    m_space = nullptr;
    dJointGroupDestroy(m_contactGroup);
    m_contactGroup = nullptr;
    dCloseODE();
    m_bInitialised = false;
}

void CCollisionWorld::AddNode(const std::shared_ptr<CCollisionNode>& node)
{
    if (!node)
        return;
    // The flag is read at the time of the call, here and in RemoveNode; changing it later does not
    // touch wireframes already in the scene.
    if (m_bDebugDraw && node->m_wireframe) {
        if (CSceneNode* root = SceneRoot())
            root->AddNode(node->m_wireframe);
    }
    m_nodes.push_back(node);
}

// Takes the box out of the space, so rays no longer meet it, but leaves the geom alive for the
// node to destroy.
void CCollisionWorld::RemoveNode(const std::shared_ptr<CCollisionNode>& node)
{
    if (!node)
        return;
    if (m_bDebugDraw && node->m_wireframe) {
        if (CSceneNode* root = SceneRoot())
            root->RemoveNode(node->m_wireframe);
    }
    // The library aborts when asked to remove a geom from a space it is not in.
    if (node->m_box && m_space && dGeomGetSpace(node->m_box) == m_space)
        dSpaceRemove(m_space, node->m_box);
    auto found = std::find(m_nodes.begin(), m_nodes.end(), node);
    if (found != m_nodes.end())
        m_nodes.erase(found);
}

void CCollisionWorld::RemoveAllNodes()
{
    while (!m_nodes.empty()) {
        // RemoveNode takes a reference and erases the list's own pointer, so a copy keeps the node
        // valid throughout. The loop ends because AddNode lists no null, which RemoveNode would
        // leave in place.
        std::shared_ptr<CCollisionNode> first = m_nodes.front();
        RemoveNode(first);
    }
}

bool CCollisionWorld::RayCollides(const CVector& origin, const CVector& direction, float length,
                                  CollisionInfoList& hits)
{
    // Cleared first, so the early return also leaves no hits from an earlier query.
    hits.clear();
    if (!m_space || !UsableDirection(direction))
        return false;
    if (!m_ray)
        m_ray = dCreateRay(nullptr, length);
    dGeomRaySetLength(m_ray, length);
    // ODE normalises the direction, so only length sets the reach: direction (0, 0, 5) with length
    // 10 still reaches 10 units.
    dGeomRaySet(m_ray, origin.m_x, origin.m_y, origin.m_z, direction.m_x, direction.m_y, direction.m_z);

    CollisionInfoList found;
    // A space is itself a geom in ODE, hence the cast; this tests the ray against the geoms in the
    // space.
    dSpaceCollide2(m_ray, reinterpret_cast<dGeomID>(m_space), &found, &NearCallback);
    hits = std::move(found);
    if (hits.empty())
        return false;
    std::printf("Collision!");
    return true;
}

int CCollisionWorld::DispatchHits(const CollisionInfoList& hits)
{
    int reported = 0;
    for (const CollisionInfo& hit : hits) {
        for (void* data : {hit.m_data1, hit.m_data2}) {
            if (!data)
                continue;
            // The address is only compared, not followed, until a listed node matches it, since an
            // earlier handler may have destroyed that node. Searching afresh for each hit also
            // lets handlers change m_nodes.
            auto listed = std::find_if(m_nodes.begin(), m_nodes.end(), [data](const auto& n) {
                return static_cast<void*>(n.get()) == data;
            });
            if (listed == m_nodes.end())
                continue;
            // These two shared_ptrs keep the node and its entity alive while the handler runs,
            // even if it removes them.
            std::shared_ptr<CCollisionNode> node = *listed;
            std::shared_ptr<CEntity> owner = node->m_owner.lock();
            if (!owner)
                continue;
            CVector at = node->GetLocation();
            std::printf("Collision with box %s, %.2f, %.2f, %.2f\n", node->m_name.c_str(), at.m_x, at.m_y, at.m_z);
            // Counted before the handler is checked, so a node without one still counts.
            ++reported;
            FastDelegate1<CollisionInfo&> handler = node->m_onCollision;
            // The handler takes a non-const reference; the copy keeps its changes out of hits. It
            // must not alter the hits list itself, which is still being walked.
            CollisionInfo info = hit;
            if (handler)
                handler(info);
        }
    }
    return reported;
}
