/*
 * Decodes a PNG through libpng's simplified interface in two steps: the header, then the pixels
 * once the size has passed the limits. A failure returns nothing and leaves its cause in reason.
 */
#include "IPhoneGraphicsEngine/PngDecoder.h"

#include <png.h>

#include <cstring>

std::optional<DecodedPng> DecodePngFile(const std::string& path)
{
    std::string reason;
    return DecodePngFile(path, reason);
}

std::optional<DecodedPng> DecodePngFile(const std::string& path, std::string& reason)
{
    if (path.empty()) {
        reason = "the name leaves the resource folder";
        return std::nullopt;
    }
    png_image image;
    std::memset(&image, 0, sizeof image);
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str())) {
        reason = image.message;
        return std::nullopt;
    }

    // Two allowed sides can still multiply to 2^28, so the product is checked too, in 64 bits;
    // 16384 x 1024 just passes.
    if (image.width == 0 || image.height == 0 || image.width > kMaxImageSide || image.height > kMaxImageSide ||
        uint64_t(image.width) * image.height > kMaxImagePixels) {
        reason = "image of " + std::to_string(image.width) + " x " + std::to_string(image.height) +
                 " pixels is empty or too large";
        // finish_read will not run on this path, so the image is freed by hand.
        png_image_free(&image);
        return std::nullopt;
    }

    DecodedPng decoded;
    decoded.width = image.width;
    decoded.height = image.height;
    // Must be read before the format is replaced by RGBA, which has the alpha flag set.
    decoded.hasAlpha = (image.format & PNG_FORMAT_FLAG_ALPHA) != 0;
    image.format = PNG_FORMAT_RGBA;
    // The size follows from the format just set: 100 x 50 pixels take 20000 bytes.
    decoded.rgba.resize(PNG_IMAGE_SIZE(image));
    // finish_read frees the image's resources whether it succeeds or not.
    if (!png_image_finish_read(&image, nullptr, decoded.rgba.data(), 0, nullptr)) {
        reason = image.message;
        return std::nullopt;
    }
    return decoded;
}
