/*
 * Converts between float images and 8-bit RGBA PNG files through libpng's simplified API. Saving
 * quantises each channel to a byte, then hands the packed buffer to the raw writer; loading fills
 * a byte buffer that a separate step turns back into floats.
 */
#include "Png.h"

#include <png.h>

#include <cmath>
#include <cstdio>
#include <cstring>

#include "Noise.h"

namespace gfx {

bool WriteRgba8(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba)
{
    // Widening width first makes the product size_t arithmetic, so large dimensions don't overflow
    // int.
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * height * 4) {
        return false;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    image.width = static_cast<png_uint_32>(width);
    image.height = static_cast<png_uint_32>(height);
    image.format = PNG_FORMAT_RGBA;
    int ok = png_image_write_to_file(&image, path.c_str(), 0, rgba.data(), 0, nullptr);
    if (!ok) {
        std::fprintf(stderr, "could not write %s: %s\n", path.c_str(), image.message);
    }
    png_image_free(&image);
    return ok != 0;
}

bool WritePng(const Image& img, const std::string& path, uint32_t ditherSeed)
{
    int w = img.Width();
    int h = img.Height();
    std::vector<uint8_t> bytes(static_cast<size_t>(w) * h * 4);
    for (int y = 0; y < h; ++y) {
        for (int x = 0; x < w; ++x) {
            const Color& c = img.At(x, y);
            float v[4] = {c.r, c.g, c.b, c.a};
            uint8_t* out = &bytes[(static_cast<size_t>(y) * w + x) * 4];
            for (int k = 0; k < 4; ++k) {
                float f = Clamp01(v[k]);
                float q;
                if (f <= 0.0f || f >= 1.0f) {
                    q = f * 255.0f;
                } else {
                    // The hash acts as a rounding threshold: 0.5 scales to 127.5, giving 127 when
                    // d is below 0.5 and 128 otherwise, so areas average to the true value.
                    // Hashing k too gives each channel its own pattern.
                    float d = Unit(Hash3(x, y, k, ditherSeed));
                    q = std::floor(f * 255.0f + d);
                }
                // Just below 1, float rounding of the sum can reach 256, which would not fit a
                // byte.
                out[k] = static_cast<uint8_t>(Clamp(q, 0, 255));
            }
        }
    }
    // An empty image fails here, on the size check.
    return WriteRgba8(path, w, h, bytes);
}

bool ReadRgba8(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba)
{
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        return false;
    }
    image.format = PNG_FORMAT_RGBA;
    // The size depends on the format as well as the header's dimensions, so format must be set
    // first.
    rgba.assign(PNG_IMAGE_SIZE(image), 0);
    if (!png_image_finish_read(&image, nullptr, rgba.data(), 0, nullptr)) {
        png_image_free(&image);
        return false;
    }
    // Set only on success; a failed decode leaves the dimensions alone but has already resized
    // rgba.
    width = static_cast<int>(image.width);
    height = static_cast<int>(image.height);
    return true;
}

// The caller must supply at least width * height * 4 bytes.
Image FromRgba8(int width, int height, const std::vector<uint8_t>& rgba)
{
    Image img(width, height);
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x) {
            const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
            img.At(x, y) = {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
        }
    }
    return img;
}

}  // namespace gfx
