#pragma once
#include "GraphicsEngine/Window.h"

// A window that lives for a while, then fades out and leaves its parent. A
// life of kForever, or 0, never runs out.
class CTemporaryWindow : public CWindow
{
public:
    static constexpr float kForever = -999.9f;

    CTemporaryWindow(float life, float fadeTime);
    ~CTemporaryWindow() override;

    bool Init() override;
    // While fading, alpha is the fade seconds left before the step; the kill
    // and the removal each end the update in which they happen.
    bool Update(float dt) override;
    // When the life has run out.
    virtual void OnKilled();
    // When the fade has ended, just before the window leaves its parent.
    virtual void OnDead();

    float m_life;
    float m_fadeLeft = 0.0f;
    float m_fadeTime;
};
