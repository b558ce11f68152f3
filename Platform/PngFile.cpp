#include "Platform/PngFile.h"

#include <png.h>

#include <csetjmp>
#include <string>
#include <string_view>

#include "Utility/AtomicFile.h"

namespace Platform {
namespace {
// Each piece goes straight to the file: a frame's PNG is never held whole.
void Append(png_structp png, png_bytep data, size_t length)
{
    const auto& write = *static_cast<const AtomicFile::Writer*>(png_get_io_ptr(png));
    if (!write(std::string_view(reinterpret_cast<const char*>(data), length)))
        png_error(png, "the file could not be written");
}

void Flush(png_structp) {}

// Everything libpng touches lives outside the function that may longjmp.
bool Encode(int width, int height, const std::vector<png_bytep>& rows, const AtomicFile::Writer& write)
{
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    if (!png)
        return false;
    png_infop info = png_create_info_struct(png);
    if (!info) {
        png_destroy_write_struct(&png, nullptr);
        return false;
    }
    if (setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, &info);
        return false;
    }
    png_set_write_fn(png, const_cast<AtomicFile::Writer*>(&write), Append, Flush);
    // The game waits while a frame is written: quick compression over a small file.
    png_set_compression_level(png, 1);
    png_set_filter(png, PNG_FILTER_TYPE_BASE, PNG_FILTER_SUB);
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 PNG_COLOR_TYPE_RGB_ALPHA, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
                 PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    png_write_image(png, const_cast<png_bytepp>(rows.data()));
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}
}  // namespace

bool WritePngRgba(const std::string& path, int width, int height, const std::vector<uint8_t>& rgba)
{
    if (width <= 0 || height <= 0 || rgba.size() != static_cast<size_t>(width) * static_cast<size_t>(height) * 4)
        return false;
    std::vector<png_bytep> rows(static_cast<size_t>(height));
    for (size_t row = 0; row < rows.size(); ++row)
        rows[row] = const_cast<png_bytep>(rgba.data() + row * static_cast<size_t>(width) * 4);
    // Whatever stood at the path stays as it was unless the whole image lands.
    int error = 0;
    return AtomicFile::ReplaceWith(
               path, [&](const AtomicFile::Writer& write) { return Encode(width, height, rows, write); }, error) ==
           AtomicFile::Result::kWritten;
}
}  // namespace Platform
