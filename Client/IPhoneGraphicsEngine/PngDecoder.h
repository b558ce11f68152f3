#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

// Larger images are treated as missing: a damaged or hostile header must not
// make us allocate without bound.
constexpr uint32_t kMaxImageSide = 16384;
constexpr uint64_t kMaxImagePixels = uint64_t(1) << 24;

// A PNG file's pixels as straight (not premultiplied) RGBA8, rows from the top.
struct DecodedPng
{
    uint32_t width = 0;
    uint32_t height = 0;
    // The file carries alpha: an alpha channel or a tRNS chunk.
    bool hasAlpha = false;
    std::vector<uint8_t> rgba;
};

// Empty when the file is missing, damaged, or too large.
std::optional<DecodedPng> DecodePngFile(const std::string& path);
// The same; when empty, `reason` says why (libpng's own words for a file it
// cannot read).
std::optional<DecodedPng> DecodePngFile(const std::string& path, std::string& reason);
