#pragma once
#include "GraphicsEngine/MathTypes.h"

// Where the viewer stands and looks, with a short random shake.
// m_eye is m_position plus the current shake offset, recomputed by Update.
class CCamera
{
public:
    CCamera() = default;
    virtual ~CCamera() = default;

    // Loads the view into the renderer; the generic camera has none.
    virtual void Apply();
    virtual void Update(float dt);
    // Starts (or restarts) a shake whose offset cube shrinks from magnitude
    // to 0 over duration seconds.
    virtual void CameraShake(float duration, float magnitude);
    // Stops shaking; m_eye keeps its value until the next Update.
    void ClearShake();

    CVector m_position;
    CVector m_target;
    CVector m_eye;
    float m_shakeTime = 0.0f;
    float m_shakeDuration = 0.0f;
    float m_shakeMagnitude = 0.0f;
};
