#pragma once
#include "GraphicsEngine/MathTypes.h"

// A node of the 2D window tree.
class CWindow
{
public:
    virtual ~CWindow() = default;

    void SetBounds(float x, float y, float width, float height) { m_bounds = CRectangle(x, y, width, height); }

    virtual bool OnTouchStart(const CPoint2D& point) { (void)point; return false; }
    virtual bool OnTouchMove(const CPoint2D& point) { (void)point; return false; }
    virtual bool OnTouchEnd(const CPoint2D& point) { (void)point; return false; }

    CRectangle m_bounds;
};
