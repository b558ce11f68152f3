#pragma once
// Reads a resource PNG as the asset checks need it: the header fields as
// stored in the file, and the pixels decoded to 8-bit RGBA by libpng.
#include <cstdint>
#include <string>
#include <vector>

namespace resources {

struct PngImage
{
    bool ok = false;        // the file exists and libpng decodes it
    int width = 0;
    int height = 0;
    int bitDepth = 0;       // from the IHDR chunk
    int colourType = -1;    // from the IHDR chunk (6: RGBA)
    std::vector<uint8_t> rgba;

    uint8_t Alpha(int x, int y) const { return rgba[(static_cast<size_t>(y) * width + x) * 4 + 3]; }
    const uint8_t* Pixel(int x, int y) const { return &rgba[(static_cast<size_t>(y) * width + x) * 4]; }
    // Mean alpha over a rectangle, 0..1.
    double MeanAlpha(int x, int y, int w, int h) const;
};

PngImage LoadPng(const std::string& path);
std::string ResourcePath(const std::string& name);
bool IsPowerOfTwo(int v);

}  // namespace resources
