#pragma once
#include "GraphicsEngine/QuadNode.h"

// Draws the quad with OpenGL ES, blended and without depth testing, in the
// local y-z plane turned to face +z.
class IPhoneQuadNode : public CQuadNode
{
public:
    void Init(const CVector& position, const CVector& size) override { CSceneNode::Init(position, size); }
    void Draw(CViewport* viewport, bool drawChildren) override;

    static const unsigned char indexBuffer[6];
    static const float vertexBuffer[4 * 3];
};
