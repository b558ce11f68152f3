// The heavy bomber: slab-sided fuselage, high swept wing drooping to the
// tips, eight engines in four twin pods on pylons, tip tanks, swept tail and
// a tall fin. Nose +z, span along x, 40 x 8 x 36.
#include <cmath>

#include "Finish.h"
#include "Models.h"
#include "Shapes.h"
#include "Uv.h"

namespace model {

namespace {
// These sizes go to both Finish and MapAircraft, and the span and length must stay equal to the
// skin's S = 40 and L = 36 or the painted markings slide off the parts.
constexpr double kSpan = 40.0, kHeight = 8.0, kLength = 36.0;
constexpr double kRootLeading = 4.5;
const double kSweep = std::tan(Rad(36.0));
const double kDroop = std::tan(Rad(3.0));

// The wing helpers take the absolute x, so both sides mirror. At x = 9.5 the leading edge is at z
// -2.40 and the chord is 5.44, putting mid-chord at -5.12, where the skin paints its insignia;
// changing sweep or taper moves the wing from under it.
double WingLeading(double x) { return kRootLeading - std::fabs(x) * kSweep; }
double WingChord(double x) { return 8.0 - 5.4 * std::fabs(x) / 20.0; }
double WingY(double x) { return 1.25 - std::fabs(x) * kDroop; }
double WingThickness(double x) { return 0.75 - 0.53 * std::fabs(x) / 20.0; }

Part Fuselage()
{
    const Section sections[] = {
        {17.8, 0.35, 0.35, 0.35, -0.2, 2.0},  {17.3, 0.85, 0.9, 0.8, -0.1, 2.2},   {16.4, 1.2, 1.3, 1.15, 0.0, 2.4},
        {15.0, 1.35, 1.55, 1.35, 0.05, 2.6},  {13.5, 1.4, 1.6, 1.4, 0.05, 2.8},    {11.0, 1.4, 1.5, 1.45, 0.05, 3.0},
        {5.0, 1.4, 1.5, 1.45, 0.05, 3.0},     {-1.0, 1.4, 1.5, 1.45, 0.05, 3.0},   {-5.0, 1.35, 1.45, 1.35, 0.05, 3.0},
        {-10.0, 1.15, 1.3, 1.0, 0.25, 2.8},   {-13.5, 0.85, 1.1, 0.6, 0.5, 2.6},   {-16.0, 0.45, 0.7, 0.25, 0.8, 2.4},
    };
    // Single-point rings close the nose at z 18 and the tail at -17; the sections between them
    // must keep running aft.
    std::vector<Ring> rings = {{Vec3{0.0, -0.2, 18.0}}};
    for (const Section& s : sections)
        rings.push_back(SectionRing(s, 16));
    rings.push_back({Vec3{0.0, 0.95, -17.0}});
    Part part = Loft("fuselage", rings);
    part.smoothDegrees = 55.0;
    return part;
}

Part Wing()
{
    std::vector<Station> stations;
    // The station at 0 holds the kink where sweep and droop change sides, and those at 6.5 and
    // 12.5 sit over the engine pods. The -3 given to Across matches the droop in WingY, so change
    // them together.
    for (double x : {-20.0, -16.0, -12.5, -10.0, -6.5, -3.0, 0.0, 3.0, 6.5, 10.0, 12.5, 16.0, 20.0})
        stations.push_back({{x, WingY(x), WingLeading(x)}, WingChord(x), WingThickness(x), Across(x, -3.0)});
    return Surface("wing", stations, {0.0, 0.0, -1.0}, {0.0, 1.0, 0.0}, Airfoil());
}

Part Tailplane()
{
    std::vector<Station> stations;
    for (double x : {-8.0, -4.0, 0.0, 4.0, 8.0}) {
        const double f = std::fabs(x) / 8.0;
        // The tips reach furthest aft: leading edge -16.9 less a chord of 1.4 gives about z -18.3,
        // behind the fuselage end.
        stations.push_back({{x, 0.9 + std::fabs(x) * std::tan(Rad(4.0)), -12.3 - std::fabs(x) * std::tan(Rad(30.0))},
                            4.2 - 2.8 * f, 0.35 - 0.23 * f, Across(x, 4.0)});
    }
    return Surface("tailplane", stations, {0.0, 0.0, -1.0}, {0.0, 1.0, 0.0}, Airfoil());
}

Part Fin()
{
    // Span runs up, the chord aft; a strong taper in thickness and a trailing
    // edge leaning slightly forward make both sides lean inward all over.
    std::vector<Station> stations;
    for (double f : {0.0, 0.5, 1.0}) {
        const double leading = -9.5 - 5.6 * f * std::tan(Rad(35.0));
        const double trailing = -16.5 + 5.6 * f * std::tan(Rad(4.0));
        // Z falls towards the tail, so leading minus trailing is a positive chord, from 7.0 at the
        // root to about 2.7 at the top. The inward lean turns the side normals upwards, which
        // selects the top half of the skin.
        stations.push_back({{0.0, 1.1 + 5.6 * f, leading}, leading - trailing, 0.6 - 0.48 * f});
    }
    return Surface("fin", stations, {0.0, 0.0, -1.0}, {1.0, 0.0, 0.0}, Airfoil());
}

Part Nacelle(const std::string& name, double x, double y, double front)
{
    // The profile starts and ends on the axis inside the rims, 0.3 behind the front lip and 0.3
    // ahead of the rear one, leaving a dished intake and exhaust.
    Part part = Revolve(name,
                        {{front - 0.3, 0.0},
                         {front, 0.36},
                         {front - 0.3, 0.42},
                         {front - 3.3, 0.40},
                         {front - 4.4, 0.27},
                         {front - 4.1, 0.0}},
                        8, x, y);
    part.smoothDegrees = 50.0;
    return part;
}

// Being narrower at the bottom, the sides face slightly down and take the underside half of the
// skin.
Part Pylon(const std::string& name, double x, double bottom, double top, double leading)
{
    // Thicker and longer where it meets the wing, so no face stands upright.
    return Surface(name, {{{x, bottom, leading}, 2.6, 0.18}, {{x, top, leading + 0.4}, 2.8, 0.26}},
                   {0.0, 0.0, -1.0}, {1.0, 0.0, 0.0}, Plate());
}

Part Tank(const std::string& name, double x, double y, double front)
{
    return Revolve(name,
                   {{front - 4.2, 0.0},
                    {front - 3.6, 0.18},
                    {front - 2.8, 0.32},
                    {front - 1.4, 0.32},
                    {front - 0.6, 0.22},
                    {front, 0.0}},
                   8, x, y);
}
}  // namespace

Mesh BuildB52()
{
    std::vector<Part> parts = {Fuselage(), Wing(), Tailplane(), Fin()};
    int pod = 0;
    for (double centre : {-12.5, -6.5, 6.5, 12.5}) {
        // Height of the wing's underside, taken as 0.4 of the thickness below WingY; the pylon top
        // goes 0.1 above it to sink into the wing.
        const double wingUnder = WingY(centre) - 0.5 * WingThickness(centre) * 0.8;
        const double axis = WingY(centre) - 1.25;
        const double front = WingLeading(centre) + 2.6;
        const std::string id = std::to_string(pod++);
        // Axes 0.96 apart with a largest radius of 0.42 leave a gap of 0.12 between the twin
        // engines.
        parts.push_back(Nacelle("nacelle" + id + "a", centre - 0.48, axis, front));
        parts.push_back(Nacelle("nacelle" + id + "b", centre + 0.48, axis, front));
        parts.push_back(Pylon("pylon" + id, centre, axis + 0.25, wingUnder + 0.1, front - 0.9));
    }
    for (double x : {-16.5, 16.5})
        parts.push_back(Tank(x < 0 ? "tankL" : "tankR", x, WingY(x) - 0.45, WingLeading(x) + 1.2));
    Mesh mesh = Finish("b-52", parts, {{kSpan, kHeight, kLength}, {Fit::AboutZero, Fit::Centred, Fit::Centred}});
    // Mapping comes after Finish because the UVs derive from the finished x and z and the normals.
    MapAircraft(mesh, kSpan, kLength);
    return mesh;
}

}  // namespace model
