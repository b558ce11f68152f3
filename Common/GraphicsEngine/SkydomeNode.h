#pragma once
#include <memory>

#include "GraphicsEngine/SceneNode.h"

// The backdrop: the sky model with the mission's sky texture, drawn first
// and without the depth test so everything else covers it.
class CSkydomeNode : public CSceneNode
{
public:
    using CSceneNode::Init;

    std::shared_ptr<CSceneNode> Clone() const override;
    void Draw(CViewport* viewport, bool drawChildren) override;
    bool IsRenderable() const override { return true; }

    // The sky's own start: unit size.
    bool Init();
    // Adds a copy of the model as the only child; its first mesh node gets
    // the texture and draws without depth. Adds nothing when the model
    // cannot be loaded.
    void Setup(const char* meshFile, const char* texture);
};
