/*
 * Draws a mesh at its place in the scene tree and passes colour and texture changes on to the
 * mesh's material. Each clone has its own mesh object and material, so recolouring one node leaves
 * its copies alone.
 */
#include "GraphicsEngine/MeshNode.h"

#include "GraphicsEngine/Material.h"
#include "GraphicsEngine/Mesh.h"
#include "GraphicsEngine/Viewport.h"
#include "Utility/Logging.h"

std::shared_ptr<CSceneNode> CSceneNode::FindMeshNode()
{
    return FindNodeIf([](const CSceneNode& node) { return dynamic_cast<const CMeshNode*>(&node) != nullptr; });
}

std::shared_ptr<CSceneNode> CMeshNode::Clone() const
{
    auto copy = std::make_shared<CMeshNode>();
    CopyNodeFields(*copy);
    copy->m_noDepth = m_noDepth;
    if (m_mesh)
        copy->m_mesh = m_mesh->Clone();
    return copy;
}

void CMeshNode::Draw(CViewport* viewport, bool drawChildren)
{
    CSceneNode::Draw(viewport, drawChildren);
    int count = 0;
    // Transform reports in count how many matrices the loop below must pop, so that the viewport's
    // stack ends as it was found.
    Transform(viewport, count);
    if (m_noDepth)
        viewport->Disable(CViewport::kStateDepthTest);
    if (m_mesh)
        m_mesh->Draw(viewport);
    if (m_noDepth)
        viewport->Enable(CViewport::kStateDepthTest);
    for (int i = 0; i < count; ++i)
        viewport->PopTransform();
}

void CMeshNode::SetColor(unsigned colour)
{
    CSceneNode::SetColor(colour);
    // A node without a mesh or material still colours its children.
    if (m_mesh && m_mesh->m_material)
        m_mesh->m_material->m_diffuse = colour;
}

void CMeshNode::SetMesh(std::shared_ptr<CMesh> mesh) { m_mesh = std::move(mesh); }

void CMeshNode::SetTexture(const std::string& name)
{
    if (!m_mesh) {
        Logging::ConsoleLog(3, "CMeshNode::SetTexture called with no valid mesh.\n");
        return;
    }
    if (m_mesh->m_material)
        m_mesh->m_material->SetTexture(name);
}
