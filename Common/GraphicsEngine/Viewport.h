#pragma once

// The renderer.
class CViewport
{
public:
    virtual ~CViewport() = default;

    virtual bool Init(int x, int y, int width, int height) { (void)x; (void)y; (void)width; (void)height; return false; }
    virtual void Update(float dt) { (void)dt; }
};
