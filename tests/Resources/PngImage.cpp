/*
 * Loads a PNG in two steps: the leading bytes are read directly for the stored bit depth and
 * colour type, then libpng decodes the pixels. The direct read is needed because the decode
 * converts every source format to 8-bit RGBA. The ok flag is set last, so an early return leaves
 * it false.
 */
#include "PngImage.h"

#include <png.h>

#include <cstring>
#include <fstream>

namespace resources {

double PngImage::MeanAlpha(int x, int y, int w, int h) const
{
    if (w <= 0 || h <= 0) {
        return 0.0;
    }
    double sum = 0;
    for (int j = y; j < y + h; ++j) {
        for (int i = x; i < x + w; ++i) {
            sum += Alpha(i, j);
        }
    }
    // Alphas 255, 255, 0, 0 over a 2 by 2 rectangle sum to 510, and 510 / (255 * 4) is 0.5. The
    // rectangle must lie inside the image, as Alpha does no bounds check.
    return sum / (255.0 * w * h);
}

PngImage LoadPng(const std::string& path)
{
    PngImage out;
    // 8 signature bytes plus the 25-byte IHDR chunk. The chunk type is at 12 and its data starts
    // at 16, so after two 4-byte sides the depth is at 24 and the colour type at 25.
    unsigned char head[33] = {};
    {
        std::ifstream in(path, std::ios::binary);
        if (!in.read(reinterpret_cast<char*>(head), sizeof head)) {
            return out;
        }
    }
    static const unsigned char kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (std::memcmp(head, kSignature, 8) != 0 || std::memcmp(head + 12, "IHDR", 4) != 0) {
        return out;
    }
    out.bitDepth = head[24];
    out.colourType = head[25];

    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return out;
    }
    // Sides are capped before allocating, so a damaged header cannot ask for gigabytes.
    if (image.width == 0 || image.height == 0 || image.width > 4096 || image.height > 4096) {
        png_image_free(&image);
        return out;
    }
    image.format = PNG_FORMAT_RGBA;
    out.rgba.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, out.rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        out.rgba.clear();
        return out;
    }
    out.width = static_cast<int>(image.width);
    out.height = static_cast<int>(image.height);
    out.ok = true;
    return out;
}

std::string ResourcePath(const std::string& name) { return std::string(FLAK_RESOURCE_DIR) + "/" + name; }

// 8 & 7 is 0, while 6 & 5 is 4. The first test keeps out 0, which would otherwise pass.
bool IsPowerOfTwo(int v) { return v > 0 && (v & (v - 1)) == 0; }

}  // namespace resources
