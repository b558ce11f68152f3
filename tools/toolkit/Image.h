#pragma once
// Float RGBA images with straight alpha, the canvas every generator paints on.
#include <cstddef>
#include <cstdint>
#include <vector>

namespace gfx {

struct Color
{
    float r = 0, g = 0, b = 0, a = 0;
};

inline float Clamp01(float v) { return v < 0 ? 0 : (v > 1 ? 1 : v); }
inline float Clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
inline float Lerp(float a, float b, float t) { return a + (b - a) * t; }
inline float Smoothstep(float e0, float e1, float x)
{
    float t = Clamp01((x - e0) / (e1 - e0));
    return t * t * (3 - 2 * t);
}

// 0xRRGGBB with a separate alpha.
Color Hex(uint32_t rgb, float a = 1.0f);
Color Lerp(const Color& a, const Color& b, float t);
Color Scale(const Color& c, float k);  // scales RGB, keeps alpha
Color WithAlpha(const Color& c, float a);
float Luma(const Color& c);
Color Desaturate(const Color& c, float amount);

class Image
{
public:
    Image() = default;
    Image(int width, int height, Color fill = {});

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    bool Inside(int x, int y) const { return x >= 0 && y >= 0 && x < m_width && y < m_height; }
    Color& At(int x, int y) { return m_pixels[static_cast<size_t>(y) * m_width + x]; }
    const Color& At(int x, int y) const { return m_pixels[static_cast<size_t>(y) * m_width + x]; }

    // Source-over with straight alpha; coverage multiplies the source alpha.
    void Over(int x, int y, const Color& src, float coverage = 1.0f);
    // Adds light: RGB grows by src * amount, alpha by amount * src.a.
    void Add(int x, int y, const Color& src, float amount);
    // Copies another image in at (x, y), compositing over what is there.
    void Paste(const Image& src, int x, int y);
    // Multiplies every alpha by k.
    void ScaleAlpha(float k);

    // Bilinear sample in pixel coordinates (pixel centres at +0.5), clamped.
    Color Sample(float x, float y) const;
    // Box-filtered resize, used for previews.
    Image Resized(int width, int height) const;

private:
    int m_width = 0;
    int m_height = 0;
    std::vector<Color> m_pixels;
};

// Source-over of two straight-alpha colours.
Color Over(const Color& dst, const Color& src);

}  // namespace gfx
