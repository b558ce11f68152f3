// Missiles and the bomb: bodies of revolution about z with four fins on the
// diagonals (so no fin straddles the skin seam above the body).
#include <cmath>

#include "Finish.h"
#include "Models.h"
#include "Shapes.h"
#include "Uv.h"

namespace model {

namespace {
constexpr int kSegments = 16;

// Four fins at azimuth 45, 135, 225 and 315 degrees, root on the body at
// rootRadius, tip at tipRadius; leading edges at rootLead and tipLead along
// z with the chord running towards +z (the tail of a missile) or -z.
std::vector<Part> Fins(const std::string& name, double rootRadius, double rootLead, double rootChord,
                       double tipRadius, double tipLead, double tipChord, double thickness, double aft)
{
    std::vector<Part> fins;
    for (int k = 0; k < 4; ++k) {
        const double a = Rad(45.0 + 90.0 * k);
        const Vec3 out{std::sin(a), std::cos(a), 0.0};
        const Vec3 across{std::cos(a), -std::sin(a), 0.0};
        std::vector<Station> stations = {
            {out * rootRadius + Vec3{0.0, 0.0, rootLead}, rootChord, thickness},
            {out * tipRadius + Vec3{0.0, 0.0, tipLead}, tipChord, thickness * 0.6},
        };
        fins.push_back(Surface(name + std::to_string(k), stations, {0.0, 0.0, aft}, across, Plate()));
    }
    return fins;
}

// A nose of the given length ahead of a body of radius r at z0 (going -z);
// blunt 0 gives a pointed ogive, 1 a round nose.
std::vector<std::pair<double, double>> Nose(double tipZ, double length, double r, double blunt)
{
    std::vector<std::pair<double, double>> profile = {{tipZ, 0.0}};
    for (double s : {0.06, 0.14, 0.25, 0.38, 0.52, 0.66, 0.8, 0.92, 1.0}) {
        const double ogive = 2.0 * s - s * s;
        const double round = std::sqrt(std::max(0.0, 1.0 - (1.0 - s) * (1.0 - s)));
        profile.push_back({tipZ + length * s, r * ((1.0 - blunt) * ogive + blunt * round)});
    }
    return profile;
}

void Append(std::vector<std::pair<double, double>>& profile, std::initializer_list<std::pair<double, double>> more)
{
    profile.insert(profile.end(), more.begin(), more.end());
}

Mesh FinishStore(const std::string& name, std::vector<Part> parts, double width, double length, int noseSign)
{
    Mesh mesh = Finish(name, parts, {{width, width, length}, {Fit::AboutZero, Fit::AboutZero, Fit::Centred}});
    MapStore(mesh, noseSign * 0.5 * length, length, noseSign);
    return mesh;
}
}  // namespace

Mesh BuildIcbm()
{
    const double r = 0.16;
    std::vector<std::pair<double, double>> profile = Nose(-1.5, 0.85, r, 0.15);
    Append(profile, {{-0.3, r}, {-0.12, r}, {-0.1, r * 1.05}, {0.08, r * 1.05}, {0.1, r}, {1.15, r},
                     {1.35, r * 0.88}, {1.42, r * 0.78}, {1.5, r * 0.86}, {1.43, 0.0}});
    std::vector<Part> parts = {Revolve("body", profile, kSegments)};
    for (Part& fin : Fins("fin", r * 0.95, 0.85, 0.58, 0.42, 1.12, 0.3, 0.03, 1.0))
        parts.push_back(fin);
    return FinishStore("icbm", parts, 0.6, 3.0, -1);
}

Mesh BuildMirv()
{
    const double shroud = 0.25, body = 0.2;
    std::vector<std::pair<double, double>> profile = Nose(-2.0, 0.4, shroud, 1.0);
    Append(profile, {{-0.95, shroud}, {-0.62, body}, {0.6, body}, {0.62, body * 1.04}, {0.8, body * 1.04},
                     {0.82, body}, {1.7, body}, {1.86, body * 0.85}, {1.93, body * 0.75}, {2.0, body * 0.82},
                     {1.94, 0.0}});
    std::vector<Part> parts = {Revolve("body", profile, kSegments)};
    for (Part& fin : Fins("fin", body * 0.95, 1.2, 0.72, 0.5, 1.55, 0.38, 0.035, 1.0))
        parts.push_back(fin);
    return FinishStore("MirvMissile", parts, 0.7, 4.0, -1);
}

Mesh BuildSidewinder()
{
    const double r = 0.065;
    std::vector<std::pair<double, double>> profile = Nose(-2.0, 0.12, r, 0.85);
    Append(profile, {{-1.7, r}, {-1.0, r}, {0.4, r}, {1.5, r}, {1.95, r}, {2.0, r * 0.85}, {1.96, 0.0}});
    std::vector<Part> parts = {Revolve("body", profile, 12)};
    for (Part& canard : Fins("canard", r * 0.9, -1.58, 0.26, 0.18, -1.38, 0.06, 0.012, 1.0))
        parts.push_back(canard);
    for (Part& fin : Fins("fin", r * 0.9, 1.3, 0.66, 0.29, 1.62, 0.32, 0.014, 1.0))
        parts.push_back(fin);
    return FinishStore("sidewinder", parts, 0.4, 4.0, -1);
}

Mesh BuildBomb()
{
    // Teardrop body, nose along +z, with a box tail: four diagonal fins
    // holding a square frame whose plates are split where they cross the
    // seam above and below the axis.
    std::vector<std::pair<double, double>> profile = {
        {-0.95, 0.07}, {-0.7, 0.12}, {-0.4, 0.172}, {-0.1, 0.198}, {0.2, 0.2},    {0.45, 0.194}, {0.7, 0.17},
        {0.88, 0.135}, {1.02, 0.095}, {1.1, 0.06},  {1.14, 0.04},  {1.19, 0.02},  {1.2, 0.0}};
    std::vector<Part> parts = {Revolve("body", profile, kSegments)};
    const double a = 0.29, plate = 0.02, lead = -0.85, chord = 0.35;
    for (Part& fin : Fins("fin", 0.08, -0.72, 0.45, a * std::sqrt(2.0), lead, chord, plate, -1.0))
        parts.push_back(fin);
    int id = 0;
    for (int sideOf = 0; sideOf < 4; ++sideOf) {
        // Along each side from a corner to the middle and on to the next corner.
        const double ang = Rad(90.0 * sideOf);
        const Vec3 normal{std::sin(ang), std::cos(ang), 0.0};
        const Vec3 along{std::cos(ang), -std::sin(ang), 0.0};
        for (double from : {-1.0, 0.0}) {
            std::vector<Station> stations = {
                {normal * a + along * (a * from) + Vec3{0.0, 0.0, lead}, chord, plate},
                {normal * a + along * (a * (from + 1.0)) + Vec3{0.0, 0.0, lead}, chord, plate},
            };
            parts.push_back(Surface("box" + std::to_string(id++), stations, {0.0, 0.0, -1.0}, normal, Plate()));
        }
    }
    return FinishStore("mk-82_bomb", parts, 0.6, 2.4, 1);
}

}  // namespace model
