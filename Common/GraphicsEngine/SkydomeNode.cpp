/*
 * Keeps the sky model as a child, so Setup does the loading and preparing while drawing is the
 * inherited walk over the children.
 */
#include "GraphicsEngine/SkydomeNode.h"

#include "GraphicsEngine/MeshManager.h"
#include "GraphicsEngine/MeshNode.h"

std::shared_ptr<CSceneNode> CSkydomeNode::Clone() const
{
    auto copy = std::make_shared<CSkydomeNode>();
    CopyNodeFields(*copy);
    return copy;
}

void CSkydomeNode::Draw(CViewport* viewport, bool drawChildren) { CSceneNode::Draw(viewport, drawChildren); }

bool CSkydomeNode::Init()
{
    m_size = CVector(1.0f, 1.0f, 1.0f);
    return true;
}

void CSkydomeNode::Setup(const char* meshFile, const char* texture)
{
    // Null becomes an empty name, because a std::string cannot be built from a null pointer.
    std::shared_ptr<CSceneNode> model = g_meshManager.FindMesh(meshFile ? meshFile : "");
    if (!model)
        return;
    if (auto node = std::dynamic_pointer_cast<CMeshNode>(model->FindMeshNode())) {
        node->SetTexture(texture ? texture : "");
        node->m_noDepth = true;
    }
    // A model without a mesh node is still added, unchanged.
    AddNode(model);
}
