#pragma once
#include <cstdint>
#include <string>
#include <vector>

namespace Platform {
// Writes width x height RGBA8 pixels (rows from the top) as an RGBA PNG,
// replacing the file whole. False, with whatever was at the path left as it
// was, when the pixels do not match the size or the file cannot be written.
bool WritePngRgba(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba);
}  // namespace Platform
