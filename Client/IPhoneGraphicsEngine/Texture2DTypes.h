#pragma once

// How a texture's texels are stored; the values are fixed.
enum Texture2DPixelFormat
{
    kTexture2DPixelFormat_RGBA8888 = 1,  // four bytes, premultiplied alpha
    kTexture2DPixelFormat_RGB565 = 2,    // two bytes, no alpha
    kTexture2DPixelFormat_A8 = 3,        // one byte, alpha only
};

// A size in pixels, possibly fractional after halving.
struct TextureSize
{
    float width = 0.0f;
    float height = 0.0f;
};
