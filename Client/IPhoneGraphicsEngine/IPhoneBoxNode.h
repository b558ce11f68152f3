#pragma once
#include "GraphicsEngine/BoxNode.h"

// Draws the box with OpenGL ES: turned by m_rotation, never scaled.
class IPhoneBoxNode : public CBoxNode
{
public:
    void Init(const CVector& position, const CVector& size) override { CSceneNode::Init(position, size); }
    void Draw(CViewport* viewport, bool drawChildren) override;
};
