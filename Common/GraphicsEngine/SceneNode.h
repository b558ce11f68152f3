#pragma once
#include <string>

#include "GraphicsEngine/MathTypes.h"

// A node of the 3D scene graph.
class CSceneNode
{
public:
    virtual ~CSceneNode() = default;

    virtual void Init(const CVector& position, const CVector& size) { m_position = position; m_size = size; }

    std::string m_name;
    CVector m_position;
    CVector m_size;
};
