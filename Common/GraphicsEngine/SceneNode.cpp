/*
 * Walks the scene tree in both directions. Transform climbs to the root and pushes matrices on the
 * way back, while updating, queueing, drawing, colouring and searching go down through the
 * children. A node owns its children and refers to its parent weakly, so the links form no
 * ownership cycle. Clone copies a single node and CloneChildren adds the subtree below it; a deep
 * copy takes both.
 */
#include "GraphicsEngine/SceneNode.h"

#include <algorithm>
#include <cmath>

#include "GraphicsEngine/Viewport.h"

// Each subclass's Clone relies on this, so a new node field has to be added here or copies keep
// its default. Children and parent are left out on purpose.
void CSceneNode::CopyNodeFields(CSceneNode& copy) const
{
    copy.m_position = m_position;
    copy.m_size = m_size;
    copy.m_scale = m_scale;
    copy.m_rotation = m_rotation;
    copy.m_name = m_name;
    copy.m_billboard = m_billboard;
    copy.m_lit = m_lit;
    copy.m_hidden = m_hidden;
}

std::shared_ptr<CSceneNode> CSceneNode::Clone() const
{
    auto copy = std::make_shared<CSceneNode>();
    CopyNodeFields(*copy);
    return copy;
}

void CSceneNode::Transform(CViewport* viewport, int& pushCount)
{
    // The parent goes first, so the root's transform is pushed before the others; a node two
    // levels below the root adds 3 to pushCount.
    if (std::shared_ptr<CSceneNode> parent = m_parent.lock())
        parent->Transform(viewport, pushCount);
    ++pushCount;
    viewport->PushTransform(m_position, m_rotation, m_scale);
}

void CSceneNode::TransformMatrix(CMatrix&) {}

void CSceneNode::Update(float dt)
{
    for (const auto& child : m_children)
        child->Update(dt);
}

void CSceneNode::QueueNodes(CViewport* viewport)
{
    for (const auto& child : m_children) {
        if (child->IsRenderable() && !child->m_hidden)
            viewport->QueueNodeForDraw(child);
        // This runs for a hidden child too, so its visible descendants are still queued. In Draw,
        // a hidden child hides its whole subtree.
        child->QueueNodes(viewport);
    }
}

void CSceneNode::Draw(CViewport* viewport, bool drawChildren)
{
    if (m_lit)
        viewport->Enable(CViewport::kStateLighting);
    else
        viewport->Disable(CViewport::kStateLighting);
    if (!drawChildren)
        return;
    for (const auto& child : m_children)
        if (!child->m_hidden)
            child->Draw(viewport, true);
}

// A plain node has no colour and only passes it on; an override that stores it without recursing,
// as in CQuadNode, ends the walk there.
void CSceneNode::SetColor(unsigned colour)
{
    for (const auto& child : m_children)
        child->SetColor(colour);
}

void CSceneNode::AddNode(const std::shared_ptr<CSceneNode>& child)
{
    // A failed model load can hand in nothing; children are never null.
    if (!child)
        return;
    m_children.push_back(child);
    // Empty unless a shared pointer already owns this node, so children cannot be added from a
    // constructor.
    child->m_parent = weak_from_this();
}

void CSceneNode::RemoveNode(const std::shared_ptr<CSceneNode>& child)
{
    auto found = std::find(m_children.begin(), m_children.end(), child);
    if (found == m_children.end())
        return;
    // Keep the child alive until its link is reset and the entry is gone.
    std::shared_ptr<CSceneNode> removed = *found;
    removed->m_parent.reset();
    m_children.erase(found);
}

std::shared_ptr<CSceneNode> CSceneNode::GetParent() const { return m_parent.lock(); }

void CSceneNode::FaceTowards(const CVector& target)
{
    // Points from the target back to the node, hence the minus signs in the third axis. With the
    // node at the origin and the target at (0, 0, 5), f is (0, 0, -1) and m[8..10] becomes (0, 0,
    // 1).
    CVector d = m_position - target;
    float f[3] = {d.m_x, d.m_y, d.m_z};
    normalize(f);
    // Straight up or down: the side vector would vanish.
    if (std::fabs(f[0]) == 0.0f && std::fabs(f[1]) == 1.0f && std::fabs(f[2]) == 0.0f)
        f[0] += 1e-4f;
    const float worldUp[3] = {0.0f, 1.0f, 0.0f};
    float side[3];
    cross(f, worldUp, side);
    normalize(side);
    float up[3];
    cross(side, f, up);

    m_rotation.Identity();
    float* m = m_rotation.m_matrix;
    m[0] = side[0];
    m[1] = side[1];
    m[2] = side[2];
    m[4] = up[0];
    m[5] = up[1];
    m[6] = up[2];
    m[8] = -f[0];
    m[9] = -f[1];
    m[10] = -f[2];
}

void CSceneNode::CloneChildren(const std::shared_ptr<CSceneNode>& target) const
{
    if (!target)
        return;
    for (const auto& child : m_children) {
        // Clone is virtual, so the copy keeps the child's own type. The target must not be this
        // node: the list would grow while it is walked.
        std::shared_ptr<CSceneNode> copy = child->Clone();
        target->AddNode(copy);
        child->CloneChildren(copy);
    }
}

std::shared_ptr<CSceneNode> CSceneNode::FindNodeIf(const std::function<bool(const CSceneNode&)>& predicate)
{
    if (predicate(*this))
        return shared_from_this();
    for (const auto& child : m_children)
        if (std::shared_ptr<CSceneNode> found = child->FindNodeIf(predicate))
            return found;
    return nullptr;
}

std::shared_ptr<CSceneNode> CSceneNode::FindNode(const std::string& name)
{
    return FindNodeIf([&name](const CSceneNode& node) { return node.m_name == name; });
}

CVector CSceneNode::GetWorldDepthLocation() const
{
    CVector p = GetDepthLocation();
    for (std::shared_ptr<CSceneNode> a = m_parent.lock(); a; a = a->m_parent.lock()) {
        // Scale, then rotate, then translate, at each ancestor. Point (1, 0, 0) under an unrotated
        // parent at (10, 0, 0) with scale 2 becomes (12, 0, 0).
        CVector scaled(a->m_scale.m_x * p.m_x, a->m_scale.m_y * p.m_y, a->m_scale.m_z * p.m_z);
        p = a->m_position + a->m_rotation * scaled;
    }
    return p;
}
