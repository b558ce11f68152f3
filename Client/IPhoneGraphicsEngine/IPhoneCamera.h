#pragma once
#include "GraphicsEngine/Camera.h"

// The camera as GL's view: the caller selects and loads the model-view.
class IPhoneCamera : public CCamera
{
public:
    // Multiplies the current matrix by the look from m_eye at m_target,
    // screen up along world -z.
    void Apply() override;
};
