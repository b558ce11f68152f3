#include "GraphicsEngine/Camera.h"

#include "Utility/Random.h"

namespace {
// Draws run 0 .. 2^31 - 1; scaled by 2^-31. The top few values round to
// 1.0f in float, so keep r inside [0, 1) as the offset range promises.
float UnitRandom()
{
    float r = static_cast<float>(Random::Next()) * 4.656613e-10f;
    return r < 1.0f ? r : 0.99999994f;
}
}  // namespace

void CCamera::Apply() {}

void CCamera::Update(float dt)
{
    if (m_shakeTime > 0.0f) {
        m_shakeTime -= dt;
        if (m_shakeTime > 0.0f) {
            float s = (m_shakeTime / m_shakeDuration) * m_shakeMagnitude;
            float h = s * 0.5f;
            // Drawn in the order x, y, z.
            float rx = UnitRandom();
            float ry = UnitRandom();
            float rz = UnitRandom();
            m_eye = m_position + CVector(s * rx - h, s * ry - h, s * rz - h);
            return;
        }
        m_shakeTime = 0.0f;
    }
    m_eye = m_position;
}

void CCamera::CameraShake(float duration, float magnitude)
{
    m_shakeTime = duration;
    m_shakeDuration = duration;
    m_shakeMagnitude = magnitude;
}

void CCamera::ClearShake()
{
    m_shakeTime = 0.0f;
    m_shakeDuration = 0.0f;
    m_shakeMagnitude = 0.0f;
}
