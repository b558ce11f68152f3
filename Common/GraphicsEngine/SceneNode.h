#pragma once
#include <functional>
#include <list>
#include <memory>
#include <string>

#include "GraphicsEngine/MathTypes.h"

class CViewport;

// A node of the 3D scene graph: transform relative to the parent, size,
// flags and owned children. Always held by shared pointers.
class CSceneNode : public std::enable_shared_from_this<CSceneNode>
{
public:
    CSceneNode() = default;
    virtual ~CSceneNode() = default;
    // Copies go through Clone, which never shares children.
    CSceneNode(const CSceneNode&) = delete;
    CSceneNode& operator=(const CSceneNode&) = delete;

    virtual void Init(const CVector& position, const CVector& size) { m_position = position; m_size = size; }
    // A new node with this one's position, size, scale, rotation, name and
    // flags; no children, no parent.
    virtual std::shared_ptr<CSceneNode> Clone() const;
    // Pushes the ancestors' transforms from the root down, then this one's;
    // pushCount counts the pushes the caller must pop.
    virtual void Transform(CViewport* viewport, int& pushCount);
    virtual void TransformMatrix(CMatrix& matrix);
    virtual void Update(float dt);
    // Queues every renderable, not hidden descendant (never this node).
    virtual void QueueNodes(CViewport* viewport);
    // Sets lighting from m_lit, then draws the children that are not hidden
    // when drawChildren is set. Subclasses call this first, then draw.
    virtual void Draw(CViewport* viewport, bool drawChildren);
    // The point used for depth sorting, in the parent's frame.
    virtual CVector GetDepthLocation() const { return m_position; }
    virtual void SetColor(unsigned colour);
    virtual bool IsRenderable() const { return false; }

    // Does not detach the child from an old parent; an empty pointer is ignored.
    void AddNode(const std::shared_ptr<CSceneNode>& child);
    // Ignored when child is not one of this node's children.
    void RemoveNode(const std::shared_ptr<CSceneNode>& child);
    std::shared_ptr<CSceneNode> GetParent() const;

    // Turns the local +z axis from m_position towards target.
    void FaceTowards(const CVector& target);
    // Clones each child into target, recursively: with Clone, a deep copy.
    void CloneChildren(const std::shared_ptr<CSceneNode>& target) const;

    // This node or the first match depth-first in child order; empty if none.
    std::shared_ptr<CSceneNode> FindNodeIf(const std::function<bool(const CSceneNode&)>& predicate);
    std::shared_ptr<CSceneNode> FindNode(const std::string& name);
    // The first mesh node depth-first; defined beside the mesh node.
    std::shared_ptr<CSceneNode> FindMeshNode();

    // GetDepthLocation carried through every ancestor's position, rotation
    // and scale up to the root: the depth point in world terms.
    CVector GetWorldDepthLocation() const;

    std::list<std::shared_ptr<CSceneNode>> m_children;
    std::weak_ptr<CSceneNode> m_parent;
    CVector m_position;
    CVector m_size{1.0f, 1.0f, 1.0f};
    CVector m_scale{1.0f, 1.0f, 1.0f};
    CMatrix m_rotation;
    bool m_billboard = false;
    bool m_lit = true;
    bool m_hidden = false;
    std::string m_name;

protected:
    // What Clone copies, for the subclasses' own Clone.
    void CopyNodeFields(CSceneNode& copy) const;
};
