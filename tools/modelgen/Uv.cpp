/*
 * Overwrites the uv of each corner in a finished mesh from its position, with separate mappings
 * for the sky, aircraft and stores. The functions share no state and leave positions and normals
 * alone, so they must run once the geometry has its final place and size. A face with no clear
 * spot on the image ends the whole program with a message instead of returning a badly mapped
 * model.
 */
#include "Uv.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

#include "Finish.h"
#include "Vec3.h"

namespace model {

namespace {
float Unit(double v) { return static_cast<float>(std::clamp(v, 0.0, 1.0)); }

[[noreturn]] void Fail(const char* why)
{
    std::fprintf(stderr, "modelgen: %s\n", why);
    std::exit(1);
}
}  // namespace

void MapSky(Mesh& mesh)
{
    for (Triangle& t : mesh.triangles) {
        for (Corner& c : t) {
            Vec3 d = Normalized(Vec3{c.p[0], c.p[1], c.p[2]});
            // Rounding can leave d.y just past 1, where acos gives NaN, hence the clamp. A corner
            // on the horizon towards +z has rho = 90 / 120 = 0.75, so v = (512 + 384) / 1024 =
            // 0.875.
            const double rho = std::acos(std::clamp(d.y, -1.0, 1.0)) / Rad(120.0);
            const double h = std::hypot(d.x, d.z);
            // Straight up has no heading; zeros put the zenith at (0.5, 0.5) instead of dividing 0
            // by 0.
            const double hx = h > 0.0 ? d.x / h : 0.0, hz = h > 0.0 ? d.z / h : 0.0;
            c.uv = {Unit((512.0 - 512.0 * rho * hx) / 1024.0), Unit((512.0 + 512.0 * rho * hz) / 1024.0)};
        }
    }
}

void MapAircraft(Mesh& mesh, double span, double length)
{
    for (Triangle& t : mesh.triangles) {
        const std::array<double, 3> n = FaceNormal(t);
        // Scaling the limit by the normal's length makes the test depend on slope, not on triangle
        // size.
        const double size = std::sqrt(n[0] * n[0] + n[1] * n[1] + n[2] * n[2]);
        // A face standing exactly upright would leave the half to rounding.
        if (!(std::fabs(n[1]) >= 1e-4 * size)) {
            std::fprintf(stderr, "modelgen: the aircraft face at (%g, %g, %g) is too upright to pick a skin half\n",
                         (t[0].p[0] + t[1].p[0] + t[2].p[0]) / 3.0, (t[0].p[1] + t[1].p[1] + t[2].p[1]) / 3.0,
                         (t[0].p[2] + t[1].p[2] + t[2].p[2]) / 3.0);
            std::exit(1);
        }
        // Chosen once per triangle, so its three corners stay in the same half of the image.
        const double half = n[1] > 0.0 ? 0.0 : 0.5;
        for (Corner& c : t)
            c.uv = {Unit((0.5 * span - c.p[0]) / span), Unit(0.5 * (0.5 * length - c.p[2]) / length + half)};
    }
}

void MapStore(Mesh& mesh, double noseZ, double length, int noseSign)
{
    for (Triangle& t : mesh.triangles) {
        std::array<double, 3> azimuth{};
        std::array<bool, 3> onAxis{};
        bool low = false, high = false;
        for (size_t k = 0; k < 3; ++k) {
            const Corner& c = t[k];
            // An exact test: the store must be centred on x = y = 0, with its tip and cap centres
            // at exactly zero.
            onAxis[k] = c.p[0] == 0.0f && c.p[1] == 0.0f;
            if (onAxis[k])
                continue;
            double a = std::atan2(static_cast<double>(c.p[0]), static_cast<double>(c.p[1])) * 180.0 / kPi;
            if (a < 0.0)
                a += 360.0;
            azimuth[k] = a;
            low = low || a < 90.0;
            high = high || a > 270.0;
        }
        // A triangle left of the seam reaches it at 360, not at 0.
        if (low && high)
            for (size_t k = 0; k < 3; ++k)
                if (!onAxis[k] && azimuth[k] < 90.0) {
                    // Corners at 352.5 and 0 become 352.5 and 360, but 350 and 10 cannot be mapped
                    // without a cut, so the mesh needs an edge exactly on the seam.
                    if (azimuth[k] != 0.0)
                        Fail("a store triangle crosses the seam at azimuth 0");
                    azimuth[k] = 360.0;
                }
        double sum = 0.0;
        int count = 0;
        for (size_t k = 0; k < 3; ++k)
            if (!onAxis[k]) {
                sum += azimuth[k] / 360.0;
                ++count;
            }
        if (count == 0)
            Fail("a store triangle lies on its axis");
        for (size_t k = 0; k < 3; ++k) {
            Corner& c = t[k];
            // The mean uses azimuths already moved to 360, so a tip between 352.5 and 360 gets u
            // of about 0.99, not a value near 0.5.
            const double u = onAxis[k] ? sum / count : azimuth[k] / 360.0;
            const double along = noseSign < 0 ? c.p[2] - noseZ : noseZ - c.p[2];
            c.uv = {Unit(u), Unit(along / length)};
        }
    }
}

}  // namespace model
