// Feeds arbitrary bytes to the PNG reader as a file and turns whatever it
// accepts into texels, checking the sizes the upload would rely on.
//
// Plain byte mutations almost never survive a chunk's CRC, so the reader
// would stop at the first changed chunk; the custom mutator mends the CRCs
// (and usually the signature) after each mutation so that the decoder behind
// them is reached.
#include <sys/mman.h>
#include <unistd.h>
#include <zlib.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>

#include "IPhoneGraphicsEngine/PngDecoder.h"
#include "IPhoneGraphicsEngine/TextureImage.h"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace {
constexpr uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};

int MemoryFile()
{
    static int fd = memfd_create("fuzz_png", 0);
    if (fd < 0)
        std::abort();
    return fd;
}

uint32_t BigEndian(const uint8_t* p)
{
    return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | uint32_t(p[3]);
}

void PutBigEndian(uint8_t* p, uint32_t value)
{
    for (int i = 0; i < 4; ++i)
        p[i] = uint8_t(value >> (24 - 8 * i));
}

// Rewrites the CRC of every chunk that lies wholly inside the bytes.
void MendChunks(uint8_t* data, size_t size)
{
    size_t at = sizeof kSignature;
    while (at + 12 <= size) {
        const uint32_t length = BigEndian(data + at);
        if (length > size - at - 12)
            return;
        const uint8_t* typeAndData = data + at + 4;
        const uLong crc = crc32(crc32(0L, Z_NULL, 0), typeAndData, uInt(length + 4));
        PutBigEndian(data + at + 8 + length, uint32_t(crc));
        at += 12 + size_t(length);
    }
}
}  // namespace

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    size = LLVMFuzzerMutate(data, size, maxSize);
    // One input in sixteen keeps a damaged signature, so that path stays tried.
    if (size >= sizeof kSignature && seed % 16 != 0)
        std::memcpy(data, kSignature, sizeof kSignature);
    MendChunks(data, size);
    return size;
}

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
    // Grey images with alpha are kept as (grey, alpha) pairs.
    if (image.greyAlpha && image.format != kTexture2DPixelFormat_RGBA8888)
        std::abort();
    const size_t bytesPerTexel = image.format == kTexture2DPixelFormat_RGB565 || image.greyAlpha ? 2 : 4;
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
