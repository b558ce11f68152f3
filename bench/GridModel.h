#pragma once
// A COLLADA document of a rippled grid, sized by its cell count, laid out as
// exporters write them: separate position, normal and texture-coordinate
// sources with an index each per corner; the first three quarters of the
// rows as a <triangles> set, the rest as a <polylist> of quads; a parent node
// with translate, rotate and scale over a child node with a <matrix> that
// instances the geometry; its material a bind_material -> effect -> sampler
// -> surface -> image chain to "grid.png".
#include <string>

namespace bench {

struct GridSize
{
    int columns = 0;
    int rows = 0;  // a multiple of 4

    int Triangles() const { return 2 * columns * rows; }
};

std::string WriteGridModel(const GridSize& size);

}  // namespace bench
