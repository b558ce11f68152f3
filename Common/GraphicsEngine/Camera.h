#pragma once
#include "GraphicsEngine/MathTypes.h"

// The camera: m_eye is m_position plus the current shake.
class CCamera
{
public:
    virtual ~CCamera() = default;

    CVector m_position;
    CVector m_target;
    CVector m_eye;
};
