/*
 * Makes GL textures from images, raw texels or text, and frees them. Each way in ends in Upload,
 * which checks the data against the sides, creates the texture and records how much of it the
 * content fills. Text becomes an alpha bitmap first and goes through InitWithData, as do images,
 * except grey ones, whose texel layout differs from the format they report. Failures to decode,
 * draw or fit the data come back as null before a GL texture is made.
 */
#include "IPhoneGraphicsEngine/Texture2D.h"

#include <cinttypes>
#include <cstdio>
#include <stdexcept>

#include "IPhoneGraphicsEngine/GLStateTracker.h"
#include "IPhoneGraphicsEngine/SpriteBatch.h"
#include "IPhoneGraphicsEngine/TextRasterizer.h"
#include "IPhoneGraphicsEngine/TextureImage.h"

namespace {
// What glTexImage2D needs to read the texels, with the texel size Upload uses to check the data's
// length.
struct UploadFormat
{
    GLenum format;
    GLenum type;
    size_t bytesPerTexel;
};

UploadFormat UploadFormatOf(Texture2DPixelFormat format)
{
    switch (format) {
    case kTexture2DPixelFormat_RGBA8888: return {GL_RGBA, GL_UNSIGNED_BYTE, 4};
    case kTexture2DPixelFormat_RGB565: return {GL_RGB, GL_UNSIGNED_SHORT_5_6_5, 2};
    case kTexture2DPixelFormat_A8: return {GL_ALPHA, GL_UNSIGNED_BYTE, 1};
    }
    throw std::logic_error("Invalid pixel format");
}
}  // namespace

Texture2D::~Texture2D()
{
    // A name of 0 means no texture was generated, so GL is left alone.
    if (_name == 0)
        return;
    // A sprite run waiting to be drawn may use this texture.
    SpriteBatch::FlushOpen();
    // GL may give the same number to a later texture, so the tracker has to drop it along with the
    // texture.
    glDeleteTextures(1, &_name);
    GLStateTracker::Current().ForgetTexture(_name);
}

std::unique_ptr<Texture2D> Texture2D::InitWithImage(const std::string& name)
{
    std::string reason;
    std::optional<TextureImage> image = DecodeTextureImage(name, reason);
    return InitWithImage(std::move(image), name, reason);
}

std::unique_ptr<Texture2D> Texture2D::InitWithImage(std::optional<TextureImage> image)
{
    return InitWithImage(std::move(image), "", "");
}

std::unique_ptr<Texture2D> Texture2D::InitWithImage(std::optional<TextureImage> image, const std::string& name,
                                                    const std::string& reason)
{
    // The overload without a name passes empty strings, which leaves out the second line.
    if (!image) {
        std::fprintf(stderr, "Image is Null\n");
        if (!name.empty())
            std::fprintf(stderr, "Texture %s: %s\n", name.c_str(), reason.c_str());
        return nullptr;
    }
    // These pixels take 2 bytes each while `format` says RGBA8888. InitWithData would count 4 per
    // texel, find only half the rows and return null.
    if (image->greyAlpha)
        return Upload(image->pixels, image->format, GL_LUMINANCE_ALPHA, GL_UNSIGNED_BYTE, 2, image->width,
                      image->height, image->contentSize);
    return InitWithData(image->pixels, image->format, image->width, image->height, image->contentSize);
}

std::unique_ptr<Texture2D> Texture2D::InitWithData(const std::vector<uint8_t>& data, Texture2DPixelFormat format,
                                                   uint32_t width, uint32_t height, TextureSize contentSize)
{
    const UploadFormat upload = UploadFormatOf(format);
    return Upload(data, format, upload.format, upload.type, upload.bytesPerTexel, width, height, contentSize);
}

std::unique_ptr<Texture2D> Texture2D::Upload(const std::vector<uint8_t>& data, Texture2DPixelFormat format,
                                             GLenum layout, GLenum type, size_t bytesPerTexel, uint32_t width,
                                             uint32_t height, TextureSize contentSize)
{
    // Dividing avoids an overflowing product. A 64 x 32 RGB565 texture needs 4096 bytes: 4096 / 2
    // / 64 is 32 rows and passes, 4095 gives 31 and is refused. The zero tests come first because
    // `width` is a divisor.
    if (width == 0 || height == 0 || data.size() / bytesPerTexel / width < height)
        return nullptr;

    std::unique_ptr<Texture2D> texture(new Texture2D);
    glGenTextures(1, &texture->_name);
    // The binding is saved and put back after the upload, so the caller's bound texture stays
    // bound.
    GLint previous = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previous);
    glBindTexture(GL_TEXTURE_2D, texture->_name);
    // GL's default minifying filter expects mipmaps; with only level 0 uploaded, the texture would
    // be incomplete and not be sampled.
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    // Rows of narrow 565 and alpha textures are not 4-byte aligned.
    glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    // OpenGL ES 1 wants the internal format equal to the data's format, so `layout` is passed for
    // both.
    glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(layout), static_cast<GLsizei>(width),
                 static_cast<GLsizei>(height), 0, layout, type, data.data());
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previous));

    texture->_size = contentSize;
    texture->_width = width;
    texture->_height = height;
    texture->_format = format;
    // An image 100 texels wide in a 128 texture gives 0.78125, the right edge for texture
    // coordinates.
    texture->_maxS = contentSize.width / float(width);
    texture->_maxT = contentSize.height / float(height);
    return texture;
}

std::unique_ptr<Texture2D> Texture2D::InitWithString(const std::string& text, TextureSize dimensions,
                                                     TextAlignment alignment, const std::string& fontName,
                                                     float fontSize, bool wordWrap)
{
    (void)fontName;  // every font name draws with the bundled face
    std::optional<TextBitmap> bitmap = RenderTextBitmap(text, dimensions, alignment, fontSize, wordWrap);
    if (!bitmap)
        return nullptr;
    // The content size keeps the dimensions as asked, fractions included, while the bitmap has the
    // padded sides.
    return InitWithData(bitmap->alpha, kTexture2DPixelFormat_A8, bitmap->width, bitmap->height, dimensions);
}

std::string Texture2D::description() const
{
    char line[160];
    // Only the low 32 bits of the address are printed, and snprintf cuts the text to the buffer.
    std::snprintf(line, sizeof line, "<Texture2D = %08" PRIX32 " | Name = %u | Dimensions = %ux%u | Coordinates = (%.2f, %.2f)>",
                  static_cast<uint32_t>(reinterpret_cast<uintptr_t>(this)), _name, _width, _height,
                  double(_maxS), double(_maxT));
    return line;
}
