// The stealth fighter: faceted chined fuselage, bubble canopy, diamond wing,
// tailplanes, twin canted fins and flat twin nozzles. Nose +z, 14 x 4.5 x 19.
#include <cmath>

#include "Finish.h"
#include "Models.h"
#include "Shapes.h"
#include "Uv.h"

namespace model {

namespace {
// Size along x, y and z. Span and length go to both Finish and MapAircraft, so the texture mapping
// is given the same size the mesh was fitted to.
constexpr double kSpan = 14.0, kHeight = 4.5, kLength = 19.0;

Part Fuselage()
{
    const Section sections[] = {
        {9.1, 0.22, 0.16, 0.14, -0.05, 0.0},  {8.2, 0.48, 0.34, 0.30, -0.05, 0.0}, {6.8, 0.72, 0.50, 0.42, -0.03, 0.0},
        {5.0, 0.90, 0.55, 0.55, 0.0, 0.0},    {3.2, 1.55, 0.55, 0.80, 0.0, 0.0},   {1.5, 1.75, 0.58, 0.85, 0.0, 0.0},
        {-1.0, 1.80, 0.55, 0.85, 0.0, 0.0},   {-4.0, 1.70, 0.48, 0.72, 0.0, 0.0},  {-6.5, 1.45, 0.42, 0.55, 0.0, 0.0},
        {-8.3, 1.20, 0.35, 0.42, 0.0, 0.0},   {-9.0, 1.05, 0.30, 0.35, 0.0, 0.0},
    };
    // A ring of one point makes Loft draw a fan to it, which closes the nose.
    std::vector<Ring> rings = {{Vec3{0.0, -0.05, 9.5}}};
    for (const Section& s : sections)
        rings.push_back(ChineRing(s));
    // This point lies 0.3 ahead of the last section at z -9.0, so the rear closes inwards as a
    // shallow hollow.
    rings.push_back({Vec3{0.0, 0.05, -8.7}});  // the tail cone between the nozzles
    Part part = Loft("fuselage", rings);
    // Below the default of 50, so that edges turning more than 28 degrees keep separate normals
    // and look like facets.
    part.smoothDegrees = 28.0;
    return part;
}

Part Canopy()
{
    // Half-ellipse sections closed along the bottom, sunk into the spine.
    const double rows[][4] = {{6.7, 0.25, 0.22, 0.47}, {6.0, 0.42, 0.46, 0.48}, {5.0, 0.48, 0.58, 0.50},
                              {4.0, 0.45, 0.54, 0.50}, {3.2, 0.36, 0.42, 0.50}, {2.6, 0.20, 0.22, 0.51}};
    std::vector<Ring> rings = {{Vec3{0.0, 0.47, 7.2}}};
    for (const auto& r : rows) {
        Ring ring;
        for (int k = 0; k <= 8; ++k) {
            // Nine points run from -90 to 90 degrees over the top. For the row at z 5.0 they go
            // from x -0.48, y 0.50 through x 0, y 1.08 to x 0.48, y 0.50; Loft joins the last to
            // the first, which makes the flat bottom.
            const double a = Rad(-90.0 + 22.5 * k);
            ring.push_back({r[1] * std::sin(a), r[3] + r[2] * std::cos(a), r[0]});
        }
        rings.push_back(ring);
    }
    rings.push_back({Vec3{0.0, 0.53, 2.2}});
    Part part = Loft("canopy", rings);
    part.smoothDegrees = 60.0;
    return part;
}

// Points run from the leading edge along the upper side to the trailing edge and back below. The
// first point is not repeated, since Loft closes the ring itself.
const Profile& Diamond()
{
    static const Profile profile = {{0.0, 0.0},  {0.1, 0.55},  {0.35, 1.0}, {0.7, 0.7},
                                    {1.0, 0.0},  {0.7, -0.55}, {0.35, -0.8}, {0.1, -0.45}};
    return profile;
}

// The distance d is measured from the centreline. From d 1 to 7 the leading edge sweeps back by 42
// degrees and the trailing edge comes forward by 17, so the chord shrinks from 8.0 to about 0.76.
// The two sides come out with opposite windings, which Orient evens out in Finish.
Part Wing(double side)
{
    std::vector<Station> stations;
    for (double d : {1.0, 2.5, 4.5, 7.0}) {
        const double x = side * d;
        const double leading = 2.6 - (d - 1.0) * std::tan(Rad(42.0));
        const double trailing = -5.4 + (d - 1.0) * std::tan(Rad(17.0));
        const double y = -0.02 - (d - 1.0) * std::tan(Rad(3.0));
        // The wing drops 3 degrees towards the tip, so its thickness direction is tilted by the
        // same angle to stay square to the surface.
        stations.push_back({{x, y, leading}, leading - trailing, 0.28 - 0.22 * (d - 1.0) / 6.0, Across(x, -3.0)});
    }
    return Surface(side < 0 ? "wingL" : "wingR", stations, {0.0, 0.0, -1.0}, {0.0, 1.0, 0.0}, Diamond());
}

// Built like the wing but with a straight taper: the chord goes from 3.2 at d 1 to 0.9 at d 4.4.
// The root begins at z -5.4, level with the end of the wing root.
Part Tailplane(double side)
{
    std::vector<Station> stations;
    for (double d : {1.0, 4.4}) {
        const double x = side * d;
        const double leading = -5.4 - (d - 1.0) * std::tan(Rad(42.0));
        const double chord = 3.2 - 2.3 * (d - 1.0) / 3.4;
        const double y = -0.05 - (d - 1.0) * std::tan(Rad(2.0));
        stations.push_back({{x, y, leading}, chord, 0.16 - 0.11 * (d - 1.0) / 3.4, Across(x, -2.0)});
    }
    return Surface(side < 0 ? "tailL" : "tailR", stations, {0.0, 0.0, -1.0}, {0.0, 1.0, 0.0}, Diamond());
}

Part Fin(double side)
{
    const double cant = Rad(28.0);
    const Vec3 up{side * std::sin(cant), std::cos(cant), 0.0};
    // Square to up, so the thickness is measured across the canted fin: the dot product is side *
    // sin * cos minus the same term.
    const Vec3 across{std::cos(cant), -side * std::sin(cant), 0.0};
    const Vec3 root{side * 1.35, 0.35, -4.2};
    const double height = 3.3;
    std::vector<Station> stations = {{root, 3.3, 0.16},
                                      {root + up * height + Vec3{0.0, 0.0, -2.5}, 1.1, 0.05}};
    return Surface(side < 0 ? "finL" : "finR", stations, {0.0, 0.0, -1.0}, across, Diamond());
}

Part Nozzle(double side)
{
    // A flat hexagonal duct ending in a shallow exhaust cone.
    auto hexagon = [&](double z, double w, double h) {
        const double cx = side * 0.55, cy = -0.05;
        return Ring{{cx + 0.5 * w, cy + h, z}, {cx + w, cy, z},      {cx + 0.5 * w, cy - h, z},
                    {cx - 0.5 * w, cy - h, z}, {cx - w, cy, z},      {cx - 0.5 * w, cy + h, z}};
    };
    // The last point is 0.3 ahead of the rim at z -9.5, which hollows out the exhaust. That rim
    // and the fuselage nose at 9.5 are the z bounds, so the raw length is already 19.
    std::vector<Ring> rings = {{Vec3{side * 0.55, -0.05, -7.9}}, hexagon(-8.2, 0.5, 0.3), hexagon(-9.5, 0.45, 0.2),
                               {Vec3{side * 0.55, -0.05, -9.2}}};
    Part part = Loft(side < 0 ? "nozzleL" : "nozzleR", rings);
    part.smoothDegrees = 30.0;
    return part;
}
}  // namespace

Mesh BuildF22()
{
    std::vector<Part> parts = {Fuselage(), Canopy()};
    for (double side : {-1.0, 1.0}) {
        parts.push_back(Wing(side));
        parts.push_back(Tailplane(side));
        parts.push_back(Fin(side));
        parts.push_back(Nozzle(side));
    }
    // Fitting x about zero keeps the plane of symmetry at x 0. The raw height is about 4.13, so y
    // is stretched by roughly 1.09, while x and z hardly change.
    Mesh mesh = Finish("f-22", parts, {{kSpan, kHeight, kLength}, {Fit::AboutZero, Fit::Centred, Fit::Centred}});
    MapAircraft(mesh, kSpan, kLength);
    return mesh;
}

}  // namespace model
