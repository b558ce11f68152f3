#pragma once
// A headless GLES 1.1 context for pixel tests: one per test process, drawing
// into a bound 320 x 480 offscreen framebuffer. A test file opts in with
//   static const bool gl = test::UseGL();
// and derives its tests from test::GLTest (or calls Setup2D itself).
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

class CCamera;
class GLExtensions;
class OffscreenTarget;

namespace test {

constexpr int kScreenWidth = 320;
constexpr int kScreenHeight = 480;

struct Rgba
{
    uint8_t r = 0, g = 0, b = 0, a = 0;
};
std::ostream& operator<<(std::ostream& out, const Rgba& p);

// True when each of r, g, b is within tolerance of the pixel's.
bool Near(const Rgba& p, int r, int g, int b, int tolerance = 2);

// Registers the GL environment once for the process; always true.
bool UseGL();
// The loaded framebuffer functions and the bound target of the process.
const GLExtensions& Extensions();
OffscreenTarget& Target();

// The 2D set-up of a frame: viewport 320 x 480, y-down ortho with depth
// 0..1, identity model-view, depth/lighting/culling/blending/texturing off,
// every client array off, texture 0, unpack alignment back to its default,
// the colour 0xAARRGGBB cleared, GL errors drained.
void Setup2D(uint32_t clearColour = 0xFF000000);
// The 3D set-up of a frame: 60 degree frustum 1..5000, light 0 from the
// viewer, depth test, culling, normalise, alpha blending; then the camera's
// Apply when one is given.
void Setup3D(CCamera* camera = nullptr, uint32_t clearColour = 0xFF000000);

// A pixel in screen coordinates (y down from the top).
Rgba ReadPixel(int x, int yScreen);
// A w x h block whose top-left is (x, yScreen), rows from the top.
std::vector<Rgba> ReadRect(int x, int yScreen, int w, int h);
// The first pending GL error (GL_NO_ERROR when none); drains the rest.
unsigned DrainGLErrors();

// Base for pixel tests: the 2D set-up over black before each test.
class GLTest : public testing::Test
{
protected:
    void SetUp() override { Setup2D(); }
};

}  // namespace test
