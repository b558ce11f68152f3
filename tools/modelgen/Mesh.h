#pragma once
// The finished model as it is written: triangles of corners, each with its
// own position, normal and texture coordinates (in the image's orientation:
// u right, v down; the writer stores t = 1 - v).
#include <array>
#include <vector>

namespace model {

struct Corner
{
    std::array<float, 3> p{};
    std::array<float, 3> n{};
    std::array<float, 2> uv{};
};

using Triangle = std::array<Corner, 3>;

struct Mesh
{
    std::vector<Triangle> triangles;
};

}  // namespace model
