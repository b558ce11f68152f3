/*
 * Checks the GL fixture that the pixel tests read through. The tests cover the offscreen target's
 * buffers, a clear colour read back at the corners and centre, and the direction in which rows are
 * counted.
 */
#include <GLES/gl.h>

#include "IPhoneGraphicsEngine/OffscreenTarget.h"
#include "support/GLFixture.h"

namespace {
const bool gl = test::UseGL();

using GLFixtureTest = test::GLTest;

TEST_F(GLFixtureTest, TargetIsCompleteWithAlphaAndDepth)
{
    EXPECT_TRUE(test::Target().IsComplete());
    GLint alphaBits = 0, depthBits = 0;
    glGetIntegerv(GL_ALPHA_BITS, &alphaBits);
    glGetIntegerv(GL_DEPTH_BITS, &depthBits);
    EXPECT_EQ(alphaBits, 8);
    EXPECT_GE(depthBits, 16);
}

TEST_F(GLFixtureTest, ClearColourReadsBackEverywhere)
{
    test::Setup2D(0xFF20A0FF);
    for (auto [x, y] : {std::pair{0, 0}, {319, 0}, {0, 479}, {319, 479}, {160, 240}})
        EXPECT_TRUE(test::Near(test::ReadPixel(x, y), 0x20, 0xA0, 0xFF)) << x << "," << y;
}

TEST_F(GLFixtureTest, ReadRowsCountFromTheTop)
{
    // A strip over the top 10 rows of the y-down ortho.
    const GLfloat strip[] = {0, 0, 320, 0, 0, 10, 320, 10};
    glEnableClientState(GL_VERTEX_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, strip);
    glColor4f(1, 0, 0, 1);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    // The block covers rows 5 to 14 while the strip covers rows 0 to 9, so the front is red and
    // the back black. A bottom-up readback would show the strip at row 470.
    std::vector<test::Rgba> block = test::ReadRect(100, 5, 1, 10);
    EXPECT_TRUE(test::Near(block.front(), 255, 0, 0)) << block.front();
    EXPECT_TRUE(test::Near(block.back(), 0, 0, 0)) << block.back();
    EXPECT_TRUE(test::Near(test::ReadPixel(100, 470), 0, 0, 0));
    EXPECT_EQ(test::DrainGLErrors(), unsigned(GL_NO_ERROR));
}
}  // namespace
