#pragma once
#include "GraphicsEngine/QuadNode.h"

// Draws the quad with OpenGL ES, blended and without depth testing, in the
// local y-z plane turned to face +z.
class IPhoneQuadNode : public CQuadNode
{
public:
    void Init(const CVector& position, const CVector& size) override { CSceneNode::Init(position, size); }
    void Draw(CViewport* viewport, bool drawChildren) override;

    // The texture coordinates of the four corners: the image, or the
    // current cell of the sheet. Needs a texture.
    void TexCoords(float out[8]) const;
    // Copies them to the array GL is left pointing at after a draw.
    static const float* LastTexCoords(const float uvs[8]);

    static const unsigned char indexBuffer[6];
    static const float vertexBuffer[4 * 3];
};
