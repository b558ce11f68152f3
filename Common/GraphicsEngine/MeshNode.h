#pragma once
#include <memory>
#include <string>

#include "GraphicsEngine/SceneNode.h"

class CMesh;

// The scene node that draws one mesh under its chain of transforms.
class CMeshNode : public CSceneNode
{
public:
    CMeshNode() = default;
    ~CMeshNode() override = default;

    // Copies the node and m_noDepth; the mesh becomes the mesh's own clone.
    std::shared_ptr<CSceneNode> Clone() const override;
    // Children first (when asked), then the mesh under the whole parent chain.
    void Draw(CViewport* viewport, bool drawChildren) override;
    // The children's colour, then this mesh's diffuse colour.
    void SetColor(unsigned colour) override;
    bool IsRenderable() const override { return true; }

    void SetMesh(std::shared_ptr<CMesh> mesh);
    void SetTexture(const std::string& name);

    std::shared_ptr<CMesh> m_mesh;
    // Draws the mesh without the depth test; the test is on again afterwards.
    bool m_noDepth = false;
};
