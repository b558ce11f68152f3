#pragma once
#include <GLES/gl.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "IPhoneGraphicsEngine/Texture2DTypes.h"

enum class TextAlignment;
struct TextureImage;

// Owns one GL texture: a power-of-two texture of which the image (the
// content) fills the top-left maxS x maxT part. Needs the context current.
class Texture2D
{
public:
    ~Texture2D();
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    // The named resource image; null, with "Image is Null" on stderr, when
    // it is missing or cannot be decoded.
    static std::unique_ptr<Texture2D> InitWithImage(const std::string& name);
    // The same for an image decoded beforehand (empty: it could not be).
    static std::unique_ptr<Texture2D> InitWithImage(std::optional<TextureImage> image);
    // The same, naming the image and why it could not be decoded after
    // "Image is Null".
    static std::unique_ptr<Texture2D> InitWithImage(std::optional<TextureImage> image, const std::string& name,
                                                    const std::string& reason);
    // Uploads width x height texels of the format (rows from the top).
    // Throws std::logic_error for a format outside the enumeration; null
    // when the sides are 0 or the data is too short for them.
    static std::unique_ptr<Texture2D> InitWithData(const std::vector<uint8_t>& data, Texture2DPixelFormat format,
                                                   uint32_t width, uint32_t height, TextureSize contentSize);
    // The text drawn into an alpha-only texture of the dimensions padded to
    // powers of two; null when the font or the dimensions are unusable.
    static std::unique_ptr<Texture2D> InitWithString(const std::string& text, TextureSize dimensions,
                                                     TextAlignment alignment, const std::string& fontName,
                                                     float fontSize, bool wordWrap);

    GLuint name() const { return _name; }
    TextureSize contentSize() const { return _size; }
    uint32_t pixelsWide() const { return _width; }
    uint32_t pixelsHigh() const { return _height; }
    Texture2DPixelFormat pixelFormat() const { return _format; }
    float maxS() const { return _maxS; }
    float maxT() const { return _maxT; }
    std::string description() const;

private:
    Texture2D() = default;
    // Uploads texels laid out as `layout`/`type` (`bytesPerTexel` each) for
    // a texture that reports `format`.
    static std::unique_ptr<Texture2D> Upload(const std::vector<uint8_t>& data, Texture2DPixelFormat format,
                                             GLenum layout, GLenum type, size_t bytesPerTexel, uint32_t width,
                                             uint32_t height, TextureSize contentSize);

    GLuint _name = 0;
    TextureSize _size;
    uint32_t _width = 0;
    uint32_t _height = 0;
    Texture2DPixelFormat _format = kTexture2DPixelFormat_RGBA8888;
    float _maxS = 0.0f;
    float _maxT = 0.0f;
};
