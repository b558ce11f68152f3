// The sky: a dome of radius 1000 about the origin seen from inside, rings
// every 5 degrees of elevation from -30 up to 85, 48 segments, closed by a
// fan at the zenith. Triangles face the centre, normals point at it.
#include <cmath>

#include "Models.h"
#include "Uv.h"
#include "Vec3.h"

namespace model {

namespace {
constexpr double kRadius = 1000.0;
constexpr int kSegments = 48;

Vec3 Direction(double elevationDegrees, int segment)
{
    const double e = Rad(elevationDegrees), a = 2.0 * kPi * segment / kSegments;
    return {std::cos(e) * std::sin(a), std::sin(e), -std::cos(e) * std::cos(a)};
}

Corner At(Vec3 d)
{
    Corner c;
    c.p = {static_cast<float>(d.x * kRadius), static_cast<float>(d.y * kRadius), static_cast<float>(d.z * kRadius)};
    c.n = {static_cast<float>(-d.x), static_cast<float>(-d.y), static_cast<float>(-d.z)};
    return c;
}
}  // namespace

Mesh BuildSkydome()
{
    Mesh mesh;
    for (int ring = 0; ring < 23; ++ring) {
        const double low = -30.0 + 5.0 * ring, high = low + 5.0;
        for (int s = 0; s < kSegments; ++s) {
            const Corner a = At(Direction(low, s)), b = At(Direction(low, s + 1));
            const Corner c = At(Direction(high, s + 1)), d = At(Direction(high, s));
            // Azimuth grows from -z towards +x, so (a, b, c) turns
            // counter-clockwise seen from the centre.
            mesh.triangles.push_back({a, b, c});
            mesh.triangles.push_back({a, c, d});
        }
    }
    const Corner zenith = At({0.0, 1.0, 0.0});
    for (int s = 0; s < kSegments; ++s)
        mesh.triangles.push_back({At(Direction(85.0, s)), At(Direction(85.0, s + 1)), zenith});
    MapSky(mesh);
    return mesh;
}

}  // namespace model
