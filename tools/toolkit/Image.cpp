/*
 * Does the colour arithmetic and pixel work for a row-by-row canvas of float RGBA. Colours are
 * stored with straight alpha, so compositing, sampling and resizing weight RGB by alpha and divide
 * it out again afterwards. Over, Add and Paste skip pixels outside the canvas, while At does no
 * check of its own. RGB may exceed 1, since only alpha is clamped.
 */
#include "Image.h"

#include <algorithm>
#include <cmath>

namespace gfx {

Color Hex(uint32_t rgb, float a)
{
    return {((rgb >> 16) & 0xFF) / 255.0f, ((rgb >> 8) & 0xFF) / 255.0f, (rgb & 0xFF) / 255.0f, a};
}

Color Lerp(const Color& a, const Color& b, float t)
{
    // Mixes the stored channels as they are, with no alpha weighting, so Sample premultiplies
    // before calling it.
    return {Lerp(a.r, b.r, t), Lerp(a.g, b.g, t), Lerp(a.b, b.b, t), Lerp(a.a, b.a, t)};
}

Color Scale(const Color& c, float k) { return {c.r * k, c.g * k, c.b * k, c.a}; }

Color WithAlpha(const Color& c, float a) { return {c.r, c.g, c.b, a}; }

float Luma(const Color& c) { return 0.299f * c.r + 0.587f * c.g + 0.114f * c.b; }

Color Desaturate(const Color& c, float amount)
{
    float l = Luma(c);
    return {Lerp(c.r, l, amount), Lerp(c.g, l, amount), Lerp(c.b, l, amount), c.a};
}

Color Over(const Color& dst, const Color& src)
{
    float sa = Clamp01(src.a);
    float da = Clamp01(dst.a);
    float oa = sa + da * (1 - sa);
    if (oa <= 0) {
        return {src.r, src.g, src.b, 0};
    }
    // Each weight is that layer's share of the final alpha: 0.5 over 0.5 gives oa 0.75, ks 2/3 and
    // kd 1/3.
    float kd = da * (1 - sa) / oa;
    float ks = sa / oa;
    return {src.r * ks + dst.r * kd, src.g * ks + dst.g * kd, src.b * ks + dst.b * kd, oa};
}

Image::Image(int width, int height, Color fill)
    : m_width(width), m_height(height), m_pixels(static_cast<size_t>(width) * height, fill)
{
}

void Image::Over(int x, int y, const Color& src, float coverage)
{
    if (!Inside(x, y) || coverage <= 0) {
        return;
    }
    Color s = src;
    s.a *= Clamp01(coverage);
    // The member Over hides the free function of that name, hence the gfx:: prefix.
    At(x, y) = gfx::Over(At(x, y), s);
}

void Image::Add(int x, int y, const Color& src, float amount)
{
    if (!Inside(x, y) || amount <= 0) {
        return;
    }
    Color& d = At(x, y);
    float k = amount * src.a;
    // Light added over a translucent pixel also makes it more opaque.
    float oa = Clamp01(d.a + k * (1 - d.a));
    if (oa <= 0) {
        return;
    }
    // Rescales the old RGB for the new alpha. On an opaque pixel base is 1 and the light is simply
    // added; on an empty one with k 0.5, oa is 0.5 and the pixel takes the RGB of src.
    float base = d.a / oa;
    d.r = d.r * base + src.r * k / oa;
    d.g = d.g * base + src.g * k / oa;
    d.b = d.b * base + src.b * k / oa;
    d.a = oa;
}

void Image::Paste(const Image& src, int x, int y)
{
    for (int j = 0; j < src.Height(); ++j) {
        for (int i = 0; i < src.Width(); ++i) {
            Over(x + i, y + j, src.At(i, j));
        }
    }
}

void Image::ScaleAlpha(float k)
{
    for (Color& c : m_pixels) {
        c.a = Clamp01(c.a * k);
    }
}

Color Image::Sample(float x, float y) const
{
    // Pixel centres lie at +0.5, so x = 1.5 gives fx 1 and hits texel 1 exactly.
    float fx = Clamp(x - 0.5f, 0, static_cast<float>(m_width - 1));
    float fy = Clamp(y - 0.5f, 0, static_cast<float>(m_height - 1));
    int x0 = static_cast<int>(fx);
    int y0 = static_cast<int>(fy);
    int x1 = std::min(x0 + 1, m_width - 1);
    int y1 = std::min(y0 + 1, m_height - 1);
    float tx = fx - x0;
    float ty = fy - y0;
    // Interpolate premultiplied so transparent texels do not bleed colour.
    auto pm = [](const Color& c) { return Color{c.r * c.a, c.g * c.a, c.b * c.a, c.a}; };
    Color top = Lerp(pm(At(x0, y0)), pm(At(x1, y0)), tx);
    Color bottom = Lerp(pm(At(x0, y1)), pm(At(x1, y1)), tx);
    Color c = Lerp(top, bottom, ty);
    if (c.a > 0) {
        c.r /= c.a;
        c.g /= c.a;
        c.b /= c.a;
    }
    return c;
}

Image Image::Resized(int width, int height) const
{
    Image out(width, height);
    float sx = static_cast<float>(m_width) / width;
    float sy = static_cast<float>(m_height) / height;
    for (int y = 0; y < height; ++y) {
        int y0 = static_cast<int>(y * sy);
        // Takes at least one source row, so enlarging repeats pixels instead of leaving gaps.
        // Shrinking 3 rows to 2 uses row 0, then averages rows 1 and 2.
        int y1 = std::max(y0 + 1, static_cast<int>((y + 1) * sy));
        for (int x = 0; x < width; ++x) {
            int x0 = static_cast<int>(x * sx);
            int x1 = std::max(x0 + 1, static_cast<int>((x + 1) * sx));
            Color sum;
            int n = 0;
            for (int j = y0; j < y1 && j < m_height; ++j) {
                for (int i = x0; i < x1 && i < m_width; ++i) {
                    const Color& c = At(i, j);
                    sum.r += c.r * c.a;
                    sum.g += c.g * c.a;
                    sum.b += c.b * c.a;
                    sum.a += c.a;
                    ++n;
                }
            }
            if (n > 0 && sum.a > 0) {
                // n counts transparent pixels too, so alpha is the plain mean of the box while RGB
                // is weighted by alpha.
                out.At(x, y) = {sum.r / sum.a, sum.g / sum.a, sum.b / sum.a, sum.a / n};
            }
        }
    }
    return out;
}

}  // namespace gfx
