/*
 * Turns an in-memory RGBA image into a PNG file through libpng's simplified API. WritePng chooses
 * the route: palette layouts build a colour table and index list, the others repack the pixels
 * into one, two, three or four channels. The colour-key layout is encoded to memory first, because
 * a chunk has to be spliced into the bytes before they are saved. TempDataPath redirects the
 * global data path while it lives and writes images into its own folder.
 */
#include "support/PngWriter.h"

#include <png.h>

#include <cstring>
#include <map>

#include "Utility/Paths.h"

namespace test {

namespace {
// Bitwise CRC-32, lowest bit first, returning the running register without the final inversion,
// which the caller applies. The subtraction makes a mask of all ones when the low bit is set and
// zero otherwise, so the polynomial is applied without a branch.
uint32_t Crc32(const uint8_t* data, size_t size, uint32_t crc = 0xFFFFFFFFu)
{
    for (size_t i = 0; i < size; ++i) {
        crc ^= data[i];
        for (int bit = 0; bit < 8; ++bit)
            crc = (crc >> 1) ^ (0xEDB88320u & (0u - (crc & 1u)));
    }
    return crc;
}

// PNG integers are stored most significant byte first: 6 becomes 00 00 00 06.
void PutBig32(std::vector<uint8_t>& out, uint32_t value)
{
    for (int shift = 24; shift >= 0; shift -= 8)
        out.push_back(static_cast<uint8_t>(value >> shift));
}

// The simplified writer has no colour key for RGB; add the tRNS chunk
// right after IHDR (signature 8 bytes, IHDR chunk 25 bytes).
bool InsertColorKey(std::vector<uint8_t>& png, std::array<uint8_t, 3> key)
{
    const size_t afterHeader = 8 + 25;
    if (png.size() < afterHeader)
        return false;
    std::vector<uint8_t> chunk;
    // The length counts the six data bytes alone, not the four-byte type that opens body. The
    // checksum below covers type and data but not the length.
    PutBig32(chunk, 6);
    // tRNS samples are 16 bits wide even in an 8-bit image, hence the zero before each key byte.
    const uint8_t body[] = {'t', 'R', 'N', 'S', 0, key[0], 0, key[1], 0, key[2]};
    chunk.insert(chunk.end(), body, body + sizeof body);
    PutBig32(chunk, Crc32(body, sizeof body) ^ 0xFFFFFFFFu);
    png.insert(png.begin() + static_cast<long>(afterHeader), chunk.begin(), chunk.end());
    return true;
}

png_image Header(const Image& image, png_uint_32 format)
{
    png_image header;
    // libpng needs the opaque pointer null before the first call, and the flags start at zero too.
    std::memset(&header, 0, sizeof header);
    header.version = PNG_IMAGE_VERSION;
    header.width = static_cast<png_uint_32>(image.width);
    header.height = static_cast<png_uint_32>(image.height);
    header.format = format;
    return header;
}

// Numbers colours in order of first appearance, so the entry for index i starts at byte i *
// channels of colormap. Nothing is written if the image has too many colours.
bool WritePalette(const std::string& path, const Image& image, bool withAlpha)
{
    std::map<uint32_t, uint8_t> indexOf;
    std::vector<uint8_t> colormap;
    std::vector<uint8_t> indices;
    const int channels = withAlpha ? 4 : 3;
    for (int y = 0; y < image.height; ++y) {
        for (int x = 0; x < image.width; ++x) {
            uint32_t colour = image.Get(x, y);
            // Without alpha, colours that differ in alpha alone must share an entry: 0x11223344
            // and 0x112233FF both become 0x112233FF.
            if (!withAlpha)
                colour |= 0xFF;
            auto found = indexOf.find(colour);
            if (found == indexOf.end()) {
                // Indices are one byte, so a 257th distinct colour fails.
                if (indexOf.size() == 256)
                    return false;
                // The size is read before the insertion, so it is the next free index: 0 for the
                // first colour.
                found = indexOf.emplace(colour, static_cast<uint8_t>(indexOf.size())).first;
                for (int c = 0; c < channels; ++c)
                    colormap.push_back(static_cast<uint8_t>(colour >> (24 - 8 * c)));
            }
            indices.push_back(found->second);
        }
    }
    png_image header = Header(image, withAlpha ? PNG_FORMAT_RGBA_COLORMAP : PNG_FORMAT_RGB_COLORMAP);
    header.colormap_entries = static_cast<png_uint_32>(indexOf.size());
    return png_image_write_to_file(&header, path.c_str(), 0, indices.data(), 0, colormap.data()) != 0;
}
}  // namespace

Image::Image(int w, int h, uint32_t colour) : width(w), height(h), rgba(static_cast<size_t>(w) * h * 4)
{
    Fill(0, 0, w, h, colour);
}

void Image::Set(int x, int y, uint32_t colour)
{
    // Four bytes per pixel: in an image 10 wide, (2, 1) starts at (10 + 2) * 4 = 48. Coordinates
    // are not checked and must lie inside the image.
    uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    p[0] = static_cast<uint8_t>(colour >> 24);
    p[1] = static_cast<uint8_t>(colour >> 16);
    p[2] = static_cast<uint8_t>(colour >> 8);
    p[3] = static_cast<uint8_t>(colour);
}

uint32_t Image::Get(int x, int y) const
{
    const uint8_t* p = &rgba[(static_cast<size_t>(y) * width + x) * 4];
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3];
}

void Image::Fill(int x, int y, int w, int h, uint32_t colour)
{
    // There is no clipping, so the rectangle must fit the image; a zero or negative size fills
    // nothing.
    for (int row = y; row < y + h; ++row)
        for (int col = x; col < x + w; ++col)
            Set(col, row, colour);
}

bool WritePng(const std::string& path, const Image& image, PngLayout layout, std::array<uint8_t, 3> key)
{
    if (image.width <= 0 || image.height <= 0)
        return false;
    if (layout == PngLayout::Palette || layout == PngLayout::PaletteAlpha)
        return WritePalette(path, image, layout == PngLayout::PaletteAlpha);

    png_uint_32 format = PNG_FORMAT_RGBA;
    int channels = 4;
    switch (layout) {
    case PngLayout::Rgb:
    case PngLayout::RgbKey: format = PNG_FORMAT_RGB; channels = 3; break;
    case PngLayout::Gray: format = PNG_FORMAT_GRAY; channels = 1; break;
    case PngLayout::GrayAlpha: format = PNG_FORMAT_GA; channels = 2; break;
    default: break;
    }
    std::vector<uint8_t> pixels;
    pixels.reserve(static_cast<size_t>(image.width) * image.height * channels);
    for (size_t i = 0; i < image.rgba.size(); i += 4) {
        const uint8_t* p = &image.rgba[i];
        switch (layout) {
        case PngLayout::Gray: pixels.push_back(p[0]); break;
        case PngLayout::GrayAlpha: pixels.insert(pixels.end(), {p[0], p[3]}); break;
        case PngLayout::Rgb: pixels.insert(pixels.end(), {p[0], p[1], p[2]}); break;
        case PngLayout::RgbKey:
            // A reader drops any pixel equal to the key, so the key should be a colour that no
            // visible pixel uses.
            if (p[3] == 0)
                pixels.insert(pixels.end(), {key[0], key[1], key[2]});
            else
                pixels.insert(pixels.end(), {p[0], p[1], p[2]});
            break;
        default: pixels.insert(pixels.end(), p, p + 4); break;
        }
    }

    png_image header = Header(image, format);
    if (layout != PngLayout::RgbKey)
        return png_image_write_to_file(&header, path.c_str(), 0, pixels.data(), 0, nullptr) != 0;

    png_alloc_size_t size = 0;
    // With a null buffer libpng just reports the size needed; the second call encodes into a
    // buffer of that size and updates size to the bytes written.
    if (!png_image_write_to_memory(&header, nullptr, &size, 0, pixels.data(), 0, nullptr))
        return false;
    std::vector<uint8_t> png(size);
    if (!png_image_write_to_memory(&header, png.data(), &size, 0, pixels.data(), 0, nullptr))
        return false;
    png.resize(size);
    if (!InsertColorKey(png, key))
        return false;
    return WriteFile(path, std::string(png.begin(), png.end()));
}

TempDataPath::TempDataPath() : m_saved(g_dataPath) { g_dataPath = m_dir.Path(); }

// The path is put back before m_dir is destroyed, since members go after this body.
TempDataPath::~TempDataPath() { g_dataPath = m_saved; }

bool TempDataPath::WritePng(const std::string& name, const Image& image, PngLayout layout,
                            std::array<uint8_t, 3> key) const
{
    return test::WritePng(File(name), image, layout, key);
}

}  // namespace test
