#pragma once
// A closed piece of a model (fuselage, wing, fin) as an indexed triangle
// list. Pieces are built in any winding and turned outward by Orient.
#include <array>
#include <string>
#include <vector>

#include "Vec3.h"

namespace model {

struct Part
{
    std::string name;
    std::vector<Vec3> vertices;
    std::vector<std::array<int, 3>> triangles;
    // Corners whose faces differ by less than this share a normal.
    double smoothDegrees = 50.0;

    int AddVertex(Vec3 p);
    void AddTriangle(int a, int b, int c);
};

// True when every edge is shared by exactly two triangles that run it in
// opposite directions: a closed surface with one consistent winding.
bool IsClosed(const Part& part);
// Enclosed volume, positive when the triangles face outward.
double SignedVolume(const Part& part);
// Reverses every triangle when the volume is negative. False (and the part
// untouched) when the part is not closed.
bool Orient(Part& part);

// The part mirrored through the plane x = 0.
Part MirroredX(const Part& part, const std::string& name);

}  // namespace model
