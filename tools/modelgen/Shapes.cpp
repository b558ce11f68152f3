/*
 * Builds parts by stacking rings of points and skinning them. Circle, SectionRing and ChineRing
 * make cross-sections, while Revolve and Surface build whole stacks from a profile and hand them
 * to Loft, which makes the triangles. Loft adds no end caps: a stack is closed when it begins and
 * ends with a ring of one point, which Revolve and Surface see to themselves and direct callers
 * must supply.
 */
#include "Shapes.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace model {

namespace {
// sin and cos of whole fractions of a turn, exact at the quarter turns so
// points on the axes have exact zero coordinates.
std::pair<double, double> SinCos(int k, int segments)
{
    // True when k falls on a quarter turn: with 16 segments k 4 gives quarter 1 and exactly {1,
    // 0}, where std::cos would leave a tiny remainder.
    if ((4 * k) % segments == 0) {
        switch ((4 * k / segments) % 4) {
        case 0: return {0.0, 1.0};
        case 1: return {1.0, 0.0};
        case 2: return {0.0, -1.0};
        default: return {-1.0, 0.0};
        }
    }
    double a = 2.0 * kPi * k / segments;
    return {std::sin(a), std::cos(a)};
}

// std::pow gives NaN for a negative base with a fractional exponent, so the sign is taken off and
// put back.
double SignedPower(double v, double p) { return v < 0.0 ? -std::pow(-v, p) : std::pow(v, p); }
}  // namespace

// Joins each ring to the next. Neighbouring rings must have the same number of points unless one
// is a single point; a mismatch ends the program. Two full rings of 16 points give 32 triangles, a
// ring and a point give 16.
Part Loft(const std::string& name, const std::vector<Ring>& rings)
{
    Part part;
    part.name = name;
    std::vector<std::vector<int>> ids;
    for (const Ring& ring : rings) {
        std::vector<int> row;
        for (const Vec3& p : ring)
            row.push_back(part.AddVertex(p));
        ids.push_back(row);
    }
    for (size_t i = 0; i + 1 < ids.size(); ++i) {
        const std::vector<int>& a = ids[i];
        const std::vector<int>& b = ids[i + 1];
        // Two single points in a row have no surface between them.
        if (a.size() == 1 && b.size() == 1)
            continue;
        const size_t n = a.size() > 1 ? a.size() : b.size();
        if ((a.size() != 1 && a.size() != n) || (b.size() != 1 && b.size() != n)) {
            std::fprintf(stderr, "modelgen: %s: rings of different sizes\n", name.c_str());
            std::exit(1);
        }
        for (size_t j = 0; j < n; ++j) {
            // Wraps from the last point to the first, so rings must not repeat their starting
            // point.
            const size_t k = (j + 1) % n;
            const int a0 = a[a.size() == 1 ? 0 : j], a1 = a[a.size() == 1 ? 0 : k];
            const int b0 = b[b.size() == 1 ? 0 : j], b1 = b[b.size() == 1 ? 0 : k];
            // The three cases wind alike, so bands that share a ring run its edges in opposite
            // directions, as IsClosed demands.
            if (a.size() == 1) {
                part.AddTriangle(a0, b1, b0);
            } else if (b.size() == 1) {
                part.AddTriangle(a0, a1, b0);
            } else {
                part.AddTriangle(a0, a1, b1);
                part.AddTriangle(a0, b1, b0);
            }
        }
    }
    return part;
}

// The average of the points, returned as a one-point ring so that it can serve directly as an end
// cap.
Ring Centre(const Ring& ring)
{
    Vec3 sum;
    for (const Vec3& p : ring)
        sum = sum + p;
    return {sum * (1.0 / static_cast<double>(ring.size()))};
}

Ring Circle(double cx, double cy, double z, double radius, int segments)
{
    Ring ring;
    for (int k = 0; k < segments; ++k) {
        auto [s, c] = SinCos(k, segments);
        ring.push_back({cx + radius * s, cy + radius * c, z});
    }
    return ring;
}

Part Revolve(const std::string& name, const std::vector<std::pair<double, double>>& profile, int segments,
             double cx, double cy)
{
    std::vector<Ring> rings;
    for (const auto& [z, r] : profile) {
        // Exactly zero marks a point on the axis. A tiny radius that is not zero would become a
        // full ring of nearly coincident points.
        if (r == 0.0)
            rings.push_back({Vec3{cx, cy, z}});
        else
            rings.push_back(Circle(cx, cy, z, r, segments));
    }
    // A profile that starts or ends off the axis gets a flat cap from a centre point in the same
    // plane.
    if (rings.front().size() > 1)
        rings.insert(rings.begin(), Centre(rings.front()));
    if (rings.back().size() > 1)
        rings.push_back(Centre(rings.back()));
    return Loft(name, rings);
}

// The exponent shapes the outline: 2 gives p 1 and plain half-ellipses, while 4 gives p 0.5, which
// moves the 45 degree point from 0.71 to 0.84 of the width and height, towards a box. It is a
// divisor, so it must not be zero.
Ring SectionRing(const Section& s, int segments)
{
    Ring ring;
    const double p = 2.0 / s.exponent;
    for (int k = 0; k < segments; ++k) {
        auto [sn, cs] = SinCos(k, segments);
        const double x = s.w * SignedPower(sn, p);
        const double h = cs >= 0.0 ? s.top : s.bottom;
        ring.push_back({x, s.centreY + h * SignedPower(cs, p), s.z});
    }
    return ring;
}

Ring ChineRing(const Section& s)
{
    // Right half from the spine down to the keel, then the left half back up.
    const double half[][2] = {{0.0, 1.0},  {0.45, 0.86},  {0.8, 0.42}, {1.0, 0.0},
                              {0.8, -0.5}, {0.42, -0.93}, {0.0, -1.0}};
    Ring ring;
    for (const auto& q : half)
        ring.push_back({s.w * q[0], s.centreY + (q[1] >= 0.0 ? s.top : s.bottom) * q[1], s.z});
    // Mirrors points 5 to 1. Points 0 and 6 lie on the centreline and are left out, or they would
    // appear twice; the ring has 12 points.
    for (int i = 5; i >= 1; --i)
        ring.push_back({-ring[static_cast<size_t>(i)].x, ring[static_cast<size_t>(i)].y, s.z});
    return ring;
}

Part Surface(const std::string& name, const std::vector<Station>& stations, Vec3 chordDir, Vec3 thickDir,
             const Profile& profile)
{
    std::vector<Ring> rings;
    for (const Station& st : stations) {
        Ring ring;
        // A station's own thickness direction wins; one of zero length falls back to the direction
        // given for the whole surface.
        const Vec3 across = Length(st.thickDir) > 0.0 ? st.thickDir : thickDir;
        for (const auto& [f, t] : profile)
            ring.push_back(st.leading + chordDir * (st.chord * f) + across * (0.5 * st.thickness * t));
        rings.push_back(ring);
    }
    // Both ends are capped at the middle of their outline, so at least one station is needed.
    rings.insert(rings.begin(), Centre(rings.front()));
    rings.push_back(Centre(rings.back()));
    return Loft(name, rings);
}

// The unit vector square to a wing that rises by the given angle away from the centre; a negative
// angle means droop. At 3 degrees and positive x it is about {-0.052, 0.999, 0}, and the x part
// changes sign on the other side.
Vec3 Across(double x, double dihedralDegrees)
{
    const double side = x > 0.0 ? 1.0 : x < 0.0 ? -1.0 : 0.0;
    return {-side * std::sin(Rad(dihedralDegrees)), std::cos(Rad(dihedralDegrees)), 0.0};
}

// Pairs are the fraction of the chord from the leading edge and the fraction of half the
// thickness. With chord 2 and thickness 0.2, {0.35, 1.0} lies 0.7 along and 0.1 up.
const Profile& Airfoil()
{
    static const Profile profile = {{0.0, 0.0},  {0.04, 0.5},  {0.15, 0.88}, {0.35, 1.0},   {0.65, 0.7},
                                    {1.0, 0.0},  {0.65, -0.5}, {0.35, -0.8}, {0.15, -0.72}, {0.04, -0.42}};
    return profile;
}

// Full thickness from 12 to 88 percent of the chord, bevelled to a sharp edge at both ends.
const Profile& Plate()
{
    static const Profile profile = {{0.0, 0.0}, {0.12, 1.0}, {0.88, 1.0}, {1.0, 0.0}, {0.88, -1.0}, {0.12, -1.0}};
    return profile;
}

}  // namespace model
