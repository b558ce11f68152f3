#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "IPhoneGraphicsEngine/Texture2DTypes.h"

struct DecodedPng;

// Texels ready for upload: a power-of-two padded texture with the image in
// its top-left corner (memory row 0 is the image's top row).
struct TextureImage
{
    Texture2DPixelFormat format = kTexture2DPixelFormat_RGBA8888;
    uint32_t width = 0;   // padded, a power of two
    uint32_t height = 0;  // padded, a power of two
    TextureSize contentSize;
    // An RGBA8888 image whose texels are all grey (red = green = blue), kept
    // as (grey, alpha) byte pairs: GL draws it alike from half the memory.
    bool greyAlpha = false;
    std::vector<uint8_t> pixels;
};

// The side rounded up to a power of two (1 stays 1).
uint32_t PaddedSide(uint32_t side);
// c * a / 255, rounded, for each colour channel.
void Premultiply(std::vector<uint8_t>& rgba);
// 5 bits of red, 6 of green, 5 of blue (truncated).
uint16_t PackRGB565(uint8_t r, uint8_t g, uint8_t b);

// Premultiplies, pads, halves while a padded side is above 1024 and packs
// images without alpha as RGB565.
TextureImage MakeTextureImage(DecodedPng png);

// The resource image of that name; empty when missing or undecodable.
std::optional<TextureImage> DecodeTextureImage(const std::string& name);
// The same; when empty, `reason` says why.
std::optional<TextureImage> DecodeTextureImage(const std::string& name, std::string& reason);
