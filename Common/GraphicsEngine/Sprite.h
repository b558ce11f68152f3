#pragma once
#include <memory>
#include <string>

#include "GraphicsEngine/TemporaryWindow.h"

class CTexture;

// One image stretched over the window's screen bounds, with its alpha and
// angle, drawn over its children.
class CSprite : public CTemporaryWindow
{
public:
    CSprite(float life, float fadeTime);
    ~CSprite() override;

    bool Init() override;
    bool DeInit() override;
    bool Update(float dt) override;
    bool Draw(CViewport* vp) override;

    // Takes the image from the texture cache and, when there is one, sizes
    // the sprite to it at (0, 0). True either way.
    virtual bool Load(const std::string& name);
    // Does nothing: sprites are made from images only.
    virtual bool Create(int width, int height);

    std::shared_ptr<CTexture> m_texture;
};
