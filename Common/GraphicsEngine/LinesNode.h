#pragma once
#include <memory>
#include <vector>

#include "GraphicsEngine/SceneNode.h"

// Coloured line segments (two points each), drawn thick by m_extraPasses
// further copies each shifted by another (0.2, 0.2, 0.2).
class CLinesNode : public CSceneNode
{
public:
    using CSceneNode::Init;
    // count points of three floats each; consecutive pairs are segments.
    void Init(int count, const float* xyz);

    std::shared_ptr<CSceneNode> Clone() const override;
    // Through the parent chain's and its own transform; children are not drawn.
    void Draw(CViewport* viewport, bool drawChildren) override;
    CVector GetDepthLocation() const override { return CVector(0.0f, 0.0f, 0.0f); }
    void SetColor(unsigned colour) override { m_color = colour; }
    bool IsRenderable() const override { return true; }

    unsigned m_color = 0xFFFFFFFF;
    std::vector<CVector> m_points;
    int m_extraPasses = 0;
};
