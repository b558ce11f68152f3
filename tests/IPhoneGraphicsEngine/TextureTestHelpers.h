#pragma once
// Textures for pixel tests, made from test images through the real loader.
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "IPhoneGraphicsEngine/IPhoneTexture.h"
#include "IPhoneGraphicsEngine/Texture2D.h"
#include "support/PngWriter.h"

namespace test {

// Writes the image as name into the data folder and loads it.
inline std::shared_ptr<IPhoneTexture> LoadTexture(const TempDataPath& data, const std::string& name,
                                                  const Image& image, PngLayout layout = PngLayout::Rgba)
{
    EXPECT_TRUE(data.WritePng(name, image, layout));
    auto texture = std::make_shared<IPhoneTexture>();
    EXPECT_TRUE(texture->Load(name)) << name;
    return texture;
}

// A w x h image in four quadrants: red top left, green top right, blue
// bottom left, white bottom right (opaque).
inline Image Quadrants(int w, int h)
{
    Image image(w, h, 0xFF0000FF);
    image.Fill(w / 2, 0, w - w / 2, h / 2, 0x00FF00FF);
    image.Fill(0, h / 2, w / 2, h - h / 2, 0x0000FFFF);
    image.Fill(w / 2, h / 2, w - w / 2, h - h / 2, 0xFFFFFFFF);
    return image;
}

// Left half red, right half blue (opaque).
inline Image LeftRedRightBlue(int w, int h)
{
    Image image(w, h, 0xFF0000FF);
    image.Fill(w / 2, 0, w - w / 2, h, 0x0000FFFF);
    return image;
}

}  // namespace test
