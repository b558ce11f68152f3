/*
 * Stores indexed triangles and gives them a consistent outward winding. Orient relies on IsClosed
 * first, because the sign of SignedVolume says which way a surface faces only when it is closed.
 */
#include "Part.h"

#include <map>
#include <utility>

namespace model {

int Part::AddVertex(Vec3 p)
{
    vertices.push_back(p);
    return static_cast<int>(vertices.size()) - 1;
}

void Part::AddTriangle(int a, int b, int c) { triangles.push_back({a, b, c}); }

bool IsClosed(const Part& part)
{
    std::map<std::pair<int, int>, int> directed;
    for (const auto& t : part.triangles) {
        for (int k = 0; k < 3; ++k) {
            // A directed edge seen twice means two triangles run it the same way, through mixed
            // winding or an extra face.
            if (++directed[{t[k], t[(k + 1) % 3]}] > 1)
                return false;
        }
    }
    for (const auto& [edge, count] : directed) {
        (void)count;
        if (!directed.count({edge.second, edge.first}))
            return false;
    }
    return !part.triangles.empty();
}

double SignedVolume(const Part& part)
{
    double volume = 0.0;
    for (const auto& t : part.triangles) {
        const Vec3& a = part.vertices[static_cast<size_t>(t[0])];
        const Vec3& b = part.vertices[static_cast<size_t>(t[1])];
        const Vec3& c = part.vertices[static_cast<size_t>(t[2])];
        // Each triangle forms a tetrahedron with the origin; on a closed part the surplus cancels,
        // wherever the part lies.
        volume += Dot(a, Cross(b, c)) / 6.0;
    }
    return volume;
}

bool Orient(Part& part)
{
    if (!IsClosed(part))
        return false;
    if (SignedVolume(part) < 0.0) {
        for (auto& t : part.triangles)
            std::swap(t[1], t[2]);
    }
    return true;
}

Part MirroredX(const Part& part, const std::string& name)
{
    Part mirrored = part;
    mirrored.name = name;
    for (Vec3& v : mirrored.vertices)
        v.x = -v.x;
    // Mirroring turns the surface inside out, and swapping two corners turns it back.
    for (auto& t : mirrored.triangles)
        std::swap(t[1], t[2]);
    return mirrored;
}

}  // namespace model
