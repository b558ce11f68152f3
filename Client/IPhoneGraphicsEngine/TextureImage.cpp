/*
 * Turns a PNG file into texels that can be uploaded as they are. DecodeTextureImage reads the file
 * and MakeTextureImage does the rest in a fixed order: premultiply, halve until the padded sides
 * fit, then pack into the smallest layout that suits the image. The padded sides, the content size
 * and the texels shrink together in each round, so the image always fits in the top-left corner of
 * the padded texture.
 */
#include "IPhoneGraphicsEngine/TextureImage.h"

#include <algorithm>

#include "IPhoneGraphicsEngine/PngDecoder.h"
#include "Utility/Paths.h"

namespace {
// Applies to the padded sides; exactly 1024 is still allowed.
constexpr uint32_t kMaxTextureSide = 1024;

// RGBA8 texels of a w x h block; everything outside is transparent black.
struct Texels
{
    // The block's own sides, without padding: row y starts at byte y * width * 4.
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgba;
};

// Box-averages 2 x 2 texels (or 2 x 1 / 1 x 2 along a side that stays).
Texels Halve(const Texels& in, bool alongX, bool alongY)
{
    Texels out;
    // Rounding up keeps the last column of an odd side: 5 becomes 3.
    out.width = alongX ? (in.width + 1) / 2 : in.width;
    out.height = alongY ? (in.height + 1) / 2 : in.height;
    out.rgba.assign(size_t(out.width) * out.height * 4, 0);
    const uint32_t stepX = alongX ? 2 : 1;
    const uint32_t stepY = alongY ? 2 : 1;
    const uint32_t count = stepX * stepY;
    for (uint32_t y = 0; y < out.height; ++y) {
        for (uint32_t x = 0; x < out.width; ++x) {
            uint32_t sum[4] = {0, 0, 0, 0};
            for (uint32_t dy = 0; dy < stepY; ++dy) {
                for (uint32_t dx = 0; dx < stepX; ++dx) {
                    uint32_t sx = x * stepX + dx, sy = y * stepY + dy;
                    // A texel past the edge adds nothing but still counts in the divisor, so an
                    // odd edge fades out. With 5 opaque columns halved both ways, the last output
                    // texel sums two alphas of 255: (510 + 2) / 4 = 128.
                    if (sx >= in.width || sy >= in.height)
                        continue;
                    const uint8_t* p = &in.rgba[(size_t(sy) * in.width + sx) * 4];
                    for (int c = 0; c < 4; ++c)
                        sum[c] += p[c];
                }
            }
            uint8_t* q = &out.rgba[(size_t(y) * out.width + x) * 4];
            for (int c = 0; c < 4; ++c)
                q[c] = static_cast<uint8_t>((sum[c] + count / 2) / count);
        }
    }
    return out;
}

// Called on premultiplied texels, where a fully transparent one is black and so counts as grey
// whatever colour the file gave it.
bool AllGrey(const std::vector<uint8_t>& rgba)
{
    for (size_t i = 0; i + 3 < rgba.size(); i += 4)
        if (rgba[i] != rgba[i + 1] || rgba[i] != rgba[i + 2])
            return false;
    return true;
}
}  // namespace

uint32_t PaddedSide(uint32_t side)
{
    // 100 gives 128, 128 stays, and 0 gives 1.
    uint32_t padded = 1;
    while (padded < side)
        padded <<= 1;
    return padded;
}

void Premultiply(std::vector<uint8_t>& rgba)
{
    for (size_t i = 0; i + 3 < rgba.size(); i += 4) {
        uint32_t a = rgba[i + 3];
        if (a == 255)
            continue;  // most texels: unchanged
        // Adding 127 rounds to nearest: 200 at alpha 128 gives 25727 / 255 = 100.
        for (size_t c = 0; c < 3; ++c)
            rgba[i + c] = static_cast<uint8_t>((rgba[i + c] * a + 127) / 255);
    }
}

uint16_t PackRGB565(uint8_t r, uint8_t g, uint8_t b)
{
    // For 255, 128, 0 the fields are 31, 32 and 0, which pack to 0xFC00.
    return static_cast<uint16_t>((r >> 3) << 11 | (g >> 2) << 5 | (b >> 3));
}

TextureImage MakeTextureImage(DecodedPng png)
{
    TextureImage result;
    // Chosen by the PNG's alpha flag, not by looking at the alpha values.
    result.format = png.hasAlpha ? kTexture2DPixelFormat_RGBA8888 : kTexture2DPixelFormat_RGB565;
    result.width = PaddedSide(png.width);
    result.height = PaddedSide(png.height);
    result.contentSize = {float(png.width), float(png.height)};

    Texels texels{png.width, png.height, std::move(png.rgba)};
    // Has to come before halving: averaging unmultiplied colours would let the hidden colour of
    // transparent texels bleed into the edges.
    Premultiply(texels.rgba);
    // A 1500 x 600 image pads to 2048 x 1024; one round makes that 1024 x 512, with 750 x 300 of
    // content.
    while (result.width > kMaxTextureSide || result.height > kMaxTextureSide) {
        // A side of 1 cannot shrink further: it stays, and so does its content.
        const bool alongX = result.width > 1, alongY = result.height > 1;
        texels = Halve(texels, alongX, alongY);
        result.width = std::max<uint32_t>(1, result.width / 2);
        result.height = std::max<uint32_t>(1, result.height / 2);
        // The content size may become fractional: 1501 turns into 750.5 while the texels are 751
        // wide.
        result.contentSize.width = std::max(1.0f, result.contentSize.width * 0.5f);
        result.contentSize.height = std::max(1.0f, result.contentSize.height * 0.5f);
    }

    const size_t texelCount = size_t(result.width) * result.height;
    if (result.format == kTexture2DPixelFormat_RGB565) {
        result.pixels.assign(texelCount * 2, 0);
        for (uint32_t y = 0; y < texels.height; ++y) {
            for (uint32_t x = 0; x < texels.width; ++x) {
                const uint8_t* p = &texels.rgba[(size_t(y) * texels.width + x) * 4];
                uint16_t packed = PackRGB565(p[0], p[1], p[2]);
                // Source rows are as long as the image, target rows as long as the padded texture;
                // the zeros from `assign` remain as padding.
                size_t at = (size_t(y) * result.width + x) * 2;
                // Native byte order, as GL_UNSIGNED_SHORT_5_6_5 reads it.
                std::copy_n(reinterpret_cast<const uint8_t*>(&packed), 2, &result.pixels[at]);
            }
        }
    } else if (AllGrey(texels.rgba)) {
        // Font pages: white glyphs whose colour is their coverage.
        result.greyAlpha = true;
        result.pixels.assign(texelCount * 2, 0);
        for (uint32_t y = 0; y < texels.height; ++y) {
            const uint8_t* from = &texels.rgba[size_t(y) * texels.width * 4];
            uint8_t* to = &result.pixels[size_t(y) * result.width * 2];
            for (uint32_t x = 0; x < texels.width; ++x, from += 4, to += 2) {
                // Red stands for all three equal colours; the second byte is alpha.
                to[0] = from[0];
                to[1] = from[3];
            }
        }
    } else if (texels.width == result.width && texels.height == result.height) {
        // Without padding both layouts are the same, so the buffer is moved instead of copied.
        result.pixels = std::move(texels.rgba);  // already the texture's layout
    } else {
        result.pixels.assign(texelCount * 4, 0);
        // Copied row by row because the padded rows are longer than the image's.
        for (uint32_t y = 0; y < texels.height; ++y)
            std::copy_n(&texels.rgba[size_t(y) * texels.width * 4], size_t(texels.width) * 4,
                        &result.pixels[size_t(y) * result.width * 4]);
    }
    return result;
}

std::optional<TextureImage> DecodeTextureImage(const std::string& name)
{
    std::string reason;
    // For callers that don't need the reason: it is dropped here.
    return DecodeTextureImage(name, reason);
}

std::optional<TextureImage> DecodeTextureImage(const std::string& name, std::string& reason)
{
    std::optional<DecodedPng> png = DecodePngFile(DataFile(name), reason);
    if (!png)
        return std::nullopt;
    return MakeTextureImage(std::move(*png));
}
