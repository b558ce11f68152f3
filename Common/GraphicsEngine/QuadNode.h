#pragma once
#include <memory>
#include <string>

#include "GraphicsEngine/SceneNode.h"

class CTexture;

// A textured quad that can face the viewer and play a sprite sheet once,
// holding its last cell. Half height and width are m_size.y and m_size.z.
class CQuadNode : public CSceneNode
{
public:
    std::shared_ptr<CSceneNode> Clone() const override;
    // Advances the animation; children are not updated.
    void Update(float dt) override;
    void SetColor(unsigned colour) override { m_color = colour; }
    bool IsRenderable() const override { return true; }

    virtual void SetTexture(const std::shared_ptr<CTexture>& texture);
    // From the texture cache; a name that cannot be loaded keeps the current one.
    virtual void SetTexture(const std::string& name);

    // A sheet of cols x rows cells at fps frames per second. Fewer than one
    // column or row turns the animation off (the whole image shows).
    void SetUVAnim(int cols, int rows, float fps);
    // The cell to show, 0 .. m_uvFrames - 1 (0 when not animated).
    int CurrentFrame() const;

    unsigned m_color = 0xFFFFFFFF;
    std::shared_ptr<CTexture> m_texture;
    bool m_animated = false;
    int m_uvCols = 0;
    int m_uvRows = 0;
    int m_uvFrames = 0;
    float m_uvFrame = 0.0f;
    float m_uvFps = 0.0f;
};
