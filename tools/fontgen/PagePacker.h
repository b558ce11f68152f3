#pragma once
// Shelf packing of glyph rectangles into the smallest power-of-two page.
#include <vector>

namespace fontgen {

struct PackItem
{
    int width = 0;
    int height = 0;
    int x = 0;  // placed position, filled by the packer
    int y = 0;
};

// Every rectangle keeps `gutter` empty pixels to its neighbours and to the page
// edges. Tries power-of-two pages by increasing area (squarer, then wider, first on a tie) up to
// maxSide; false when nothing fits. Empty items are placed at (0, 0).
bool PackIntoPage(std::vector<PackItem>& items, int gutter, int maxSide, int& pageWidth, int& pageHeight);

}  // namespace fontgen
