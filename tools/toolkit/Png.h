#pragma once
// 8-bit RGBA PNG files with straight alpha, as the game's texture loader reads them.
#include <cstdint>
#include <string>
#include <vector>

#include "Image.h"

namespace gfx {

// Quantises with a hashed dither (no banding in smooth gradients); exact 0 and 1 stay exact.
bool WritePng(const Image& image, const std::string& path, uint32_t ditherSeed = 0x5EEDu);
bool WriteRgba8(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
bool ReadRgba8(const std::string& path, int& width, int& height, std::vector<uint8_t>& rgba);
Image FromRgba8(int width, int height, const std::vector<uint8_t>& rgba);

}  // namespace gfx
