#pragma once
#include "GraphicsEngine/SceneNode.h"

// A coloured box whose half extents are the node's m_size; the platform
// class draws it.
class CBoxNode : public CSceneNode
{
public:
    std::shared_ptr<CSceneNode> Clone() const override;
    // Children are not told.
    void SetColor(unsigned colour) override { m_color = colour; }
    bool IsRenderable() const override { return true; }

    unsigned m_color = 0xFFFFFFFF;

    // The twelve triangles over the eight corners.
    static const unsigned char indexBuffer[36];
};
