#pragma once
// From built parts to the written mesh: exact fit to the model's extents,
// outward winding, and normals smoothed across gentle edges only.
#include <array>
#include <string>
#include <vector>

#include "Mesh.h"
#include "Part.h"

namespace model {

// How an axis is fitted: scaled about 0 (symmetric models keep their axis
// and exact zeros), or centred on the bounds first.
enum class Fit { AboutZero, Centred };

struct Extents
{
    std::array<double, 3> size;
    std::array<Fit, 3> fit;
};

// Orients every part (each must be closed), scales and moves all of them so
// the bounds have the given size, and turns them into corners with normals.
// Stops the program with a message when a part is not closed.
Mesh Finish(const std::string& model, std::vector<Part> parts, const Extents& extents);

// The face normal of a triangle from its written positions (not normalised).
std::array<double, 3> FaceNormal(const Triangle& t);

}  // namespace model
