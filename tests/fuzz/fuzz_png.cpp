// Feeds arbitrary bytes to the PNG reader as a file and turns whatever it
// accepts into texels, checking the sizes the upload would rely on.
#include <sys/mman.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "IPhoneGraphicsEngine/PngDecoder.h"
#include "IPhoneGraphicsEngine/TextureImage.h"

namespace {
int MemoryFile()
{
    static int fd = memfd_create("fuzz_png", 0);
    if (fd < 0)
        std::abort();
    return fd;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    int fd = MemoryFile();
    if (ftruncate(fd, 0) != 0 || (size > 0 && pwrite(fd, data, size, 0) != ssize_t(size)))
        std::abort();
    std::optional<DecodedPng> png = DecodePngFile("/proc/self/fd/" + std::to_string(fd));
    if (!png)
        return 0;
    if (png->width == 0 || png->height == 0 || png->width > kMaxImageSide || png->height > kMaxImageSide ||
        png->rgba.size() != size_t(png->width) * png->height * 4)
        std::abort();
    TextureImage image = MakeTextureImage(std::move(*png));
    const size_t bytesPerTexel = image.format == kTexture2DPixelFormat_RGB565 ? 2 : 4;
    if (image.width > 1024 || image.height > 1024 || image.pixels.size() != size_t(image.width) * image.height * bytesPerTexel ||
        image.contentSize.width > float(image.width) || image.contentSize.height > float(image.height))
        std::abort();
    // The upload takes power-of-two sides; the drawn part of it, maxS and
    // maxT, is never empty and never more than the whole.
    const auto powerOfTwo = [](uint32_t side) { return side != 0 && (side & (side - 1)) == 0; };
    const float maxS = image.contentSize.width / float(image.width);
    const float maxT = image.contentSize.height / float(image.height);
    if (!powerOfTwo(image.width) || !powerOfTwo(image.height) || !(maxS > 0.0f && maxS <= 1.0f) ||
        !(maxT > 0.0f && maxT <= 1.0f))
        std::abort();
    return 0;
}
