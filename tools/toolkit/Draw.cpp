/*
 * Computes distances from a point to simple shapes: positive outside, negative inside, and never
 * below zero for the bare segment, which has no interior.
 */
#include "Draw.h"

#include <algorithm>

namespace gfx {

float SdRoundBox(float px, float py, float x0, float y0, float x1, float y1, float radius)
{
    float cx = (x0 + x1) * 0.5f;
    float cy = (y0 + y1) * 0.5f;
    // Shrinking the box by the radius and subtracting it again at the end rounds the corners. For
    // a box from 0 to 10 on both axes with radius 2, the point (12, 5) gives qx 4, qy -3 and a
    // distance of 4 - 2 = 2.
    float hx = (x1 - x0) * 0.5f - radius;
    float hy = (y1 - y0) * 0.5f - radius;
    float qx = std::fabs(px - cx) - hx;
    float qy = std::fabs(py - cy) - hy;
    float ox = std::max(qx, 0.0f);
    float oy = std::max(qy, 0.0f);
    return Len(ox, oy) + std::min(std::max(qx, qy), 0.0f) - radius;
}

float SdCircle(float px, float py, float cx, float cy, float radius) { return Len(px - cx, py - cy) - radius; }

float SdSegment(float px, float py, float ax, float ay, float bx, float by)
{
    float pax = px - ax;
    float pay = py - ay;
    float bax = bx - ax;
    float bay = by - ay;
    float len2 = bax * bax + bay * bay;
    // A zero-length segment falls back to the distance from a.
    float h = len2 > 0 ? Clamp01((pax * bax + pay * bay) / len2) : 0.0f;
    return Len(pax - bax * h, pay - bay * h);
}

float SdPolygon(float px, float py, const float* xy, int n)
{
    float d = (px - xy[0]) * (px - xy[0]) + (py - xy[1]) * (py - xy[1]);
    float s = 1.0f;
    for (int i = 0, j = n - 1; i < n; j = i, ++i) {
        float vix = xy[2 * i], viy = xy[2 * i + 1];
        float vjx = xy[2 * j], vjy = xy[2 * j + 1];
        float ex = vjx - vix, ey = vjy - viy;
        float wx = px - vix, wy = py - viy;
        float h = Clamp01((wx * ex + wy * ey) / (ex * ex + ey * ey));
        float bx = wx - ex * h, by = wy - ey * h;
        d = std::min(d, bx * bx + by * by);
        // The half-open test on y counts a vertex shared by two edges once; each crossing flips
        // the sign.
        bool c1 = py >= viy;
        bool c2 = py < vjy;
        bool c3 = ex * wy > ey * wx;
        if ((c1 && c2 && c3) || (!c1 && !c2 && !c3)) {
            s = -s;
        }
    }
    return s * std::sqrt(d);
}

}  // namespace gfx
