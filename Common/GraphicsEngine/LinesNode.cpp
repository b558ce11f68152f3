/*
 * Stores a list of line points and draws them in one colour through the viewport. Draw applies the
 * node's transforms, sets the render state, submits the points and then pops the transforms again.
 */
#include "GraphicsEngine/LinesNode.h"

#include "GraphicsEngine/Viewport.h"

void CLinesNode::Init(int count, const float* xyz)
{
    // A negative count or null pointer leaves the node with no points.
    if (count < 0 || !xyz)
        count = 0;
    m_points.resize(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        m_points[i] = CVector(xyz[3 * i], xyz[3 * i + 1], xyz[3 * i + 2]);
}

std::shared_ptr<CSceneNode> CLinesNode::Clone() const
{
    auto copy = std::make_shared<CLinesNode>();
    CopyNodeFields(*copy);
    copy->m_color = m_color;
    copy->m_points = m_points;
    copy->m_extraPasses = m_extraPasses;
    return copy;
}

void CLinesNode::Draw(CViewport* viewport, bool)
{
    if (!viewport)
        return;
    int count = 0;
    // Transform reports through count how many PopTransform calls are owed at the end.
    Transform(viewport, count);
    viewport->Enable(CViewport::kStateDepthTest);
    viewport->Disable(CViewport::kStateLighting);
    viewport->Disable(CViewport::kStateTexture);
    viewport->ApplyColor(m_color);

    std::vector<float> xyz;
    xyz.reserve(m_points.size() * 3);
    for (const CVector& p : m_points) {
        xyz.push_back(p.m_x);
        xyz.push_back(p.m_y);
        xyz.push_back(p.m_z);
    }
    // The count is in points, not segments: two segments pass 4.
    viewport->DrawLines(static_cast<unsigned>(m_points.size()), xyz.data(), m_extraPasses);
    for (int i = 0; i < count; ++i)
        viewport->PopTransform();
}
