/*
 * Takes a model from loose parts to a mesh of corners with normals. Finish orients each part, has
 * FitParts scale them all together in double precision, and then lets AddPart round to float and
 * work out normals part by part. Orientation has to come before the normals, since these follow
 * the winding. A part that is not closed or a model with no extent along an axis ends the program
 * through Fail.
 */
#include "Finish.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace model {

namespace {
[[noreturn]] void Fail(const std::string& model, const std::string& why)
{
    std::fprintf(stderr, "modelgen: %s: %s\n", model.c_str(), why.c_str());
    std::exit(1);
}

// Returns a reference, so FitParts can both read and write a coordinate by axis number.
double& Axis(Vec3& v, int a) { return a == 0 ? v.x : a == 1 ? v.y : v.z; }

void FitParts(const std::string& model, std::vector<Part>& parts, const Extents& extents)
{
    for (int a = 0; a < 3; ++a) {
        // The bounds start inside out, so a model with no vertices falls into the flat checks
        // below.
        double lo = std::numeric_limits<double>::max(), hi = -lo;
        for (Part& part : parts)
            for (Vec3& v : part.vertices) {
                lo = std::min(lo, Axis(v, a));
                hi = std::max(hi, Axis(v, a));
            }
        double centre = 0.0, scale = 1.0;
        if (extents.fit[static_cast<size_t>(a)] == Fit::AboutZero) {
            // The farther side decides the scale and zero stays put: bounds -3 to 4 with size 10
            // give scale 1.25 and end at -3.75 and 5.
            const double reach = std::max(-lo, hi);
            if (reach <= 0.0)
                Fail(model, "flat along an axis");
            scale = 0.5 * extents.size[static_cast<size_t>(a)] / reach;
        } else {
            if (hi <= lo)
                Fail(model, "flat along an axis");
            // Bounds -1 to 3 with size 8 give centre 1 and scale 2, ending at -4 and 4.
            centre = 0.5 * (lo + hi);
            scale = extents.size[static_cast<size_t>(a)] / (hi - lo);
        }
        for (Part& part : parts)
            for (Vec3& v : part.vertices) {
                double& c = Axis(v, a);
                c = (c - centre) * scale;
                if (std::fabs(c) < 1e-12)
                    c = 0.0;  // no negative zeros or dust on the axes
            }
    }
}

std::array<float, 3> ToFloat(Vec3 v)
{
    return {static_cast<float>(v.x), static_cast<float>(v.y), static_cast<float>(v.z)};
}

Vec3 ToVec(const std::array<float, 3>& p) { return {p[0], p[1], p[2]}; }

// Normals of one part: each corner averages the area-weighted normals of
// the faces round its vertex that turn less than the part's smoothing angle
// from its own face.
void AddPart(const Part& part, Mesh& mesh)
{
    // Normals are worked out from the rounded positions, so they agree with the coordinates that
    // get written.
    std::vector<std::array<float, 3>> positions;
    for (const Vec3& v : part.vertices)
        positions.push_back(ToFloat(v));
    std::vector<Vec3> faceNormals;
    std::vector<std::vector<size_t>> facesAt(part.vertices.size());
    for (size_t f = 0; f < part.triangles.size(); ++f) {
        const auto& t = part.triangles[f];
        Vec3 a = ToVec(positions[static_cast<size_t>(t[0])]);
        Vec3 b = ToVec(positions[static_cast<size_t>(t[1])]);
        Vec3 c = ToVec(positions[static_cast<size_t>(t[2])]);
        // Left unnormalised: its length is twice the triangle's area, which supplies the weighting
        // in the sum below.
        faceNormals.push_back(Cross(b - a, c - a));
        for (int k = 0; k < 3; ++k)
            facesAt[static_cast<size_t>(t[k])].push_back(f);
    }
    // A smaller angle has a larger cosine, so the test below is >= and a turn of exactly the limit
    // counts as smooth.
    const double limit = std::cos(Rad(part.smoothDegrees));
    for (size_t f = 0; f < part.triangles.size(); ++f) {
        const Vec3 own = Normalized(faceNormals[f]);
        Triangle tri;
        for (int k = 0; k < 3; ++k) {
            const size_t v = static_cast<size_t>(part.triangles[f][k]);
            Vec3 sum;
            // Neighbours are found by vertex index within the part, so separate parts never blend,
            // even where they touch.
            for (size_t g : facesAt[v])
                if (Dot(own, Normalized(faceNormals[g])) >= limit)
                    sum = sum + faceNormals[g];
            tri[static_cast<size_t>(k)].p = positions[v];
            tri[static_cast<size_t>(k)].n = ToFloat(Normalized(sum));
        }
        mesh.triangles.push_back(tri);
    }
}
}  // namespace

Mesh Finish(const std::string& model, std::vector<Part> parts, const Extents& extents)
{
    for (Part& part : parts)
        if (!Orient(part))
            Fail(model, "part " + part.name + " is not a closed surface");
    FitParts(model, parts, extents);
    Mesh mesh;
    for (const Part& part : parts)
        AddPart(part, mesh);
    return mesh;
}

// Follows the winding by the right-hand rule, with a length of twice the area.
std::array<double, 3> FaceNormal(const Triangle& t)
{
    Vec3 a = ToVec(t[0].p), b = ToVec(t[1].p), c = ToVec(t[2].p);
    Vec3 n = Cross(b - a, c - a);
    return {n.x, n.y, n.z};
}

}  // namespace model
