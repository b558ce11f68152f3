#pragma once

// Positions, sizes, velocities and accelerometer readings.
class CVector
{
public:
    CVector() = default;
    CVector(float x, float y, float z) : m_x(x), m_y(y), m_z(z) {}

    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_z = 0.0f;
};

// A screen point (y down when it carries a touch).
class CPoint2D
{
public:
    CPoint2D() = default;
    CPoint2D(float x, float y) : m_x(x), m_y(y) {}

    float m_x = 0.0f;
    float m_y = 0.0f;
};

// A screen rectangle from its top-left corner.
class CRectangle
{
public:
    CRectangle() = default;
    CRectangle(float x, float y, float width, float height) : m_x(x), m_y(y), m_width(width), m_height(height) {}

    float m_x = 0.0f;
    float m_y = 0.0f;
    float m_width = 0.0f;
    float m_height = 0.0f;
};
