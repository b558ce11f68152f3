#pragma once
// A y-up frame for drawing scene nodes in pixel tests: orthographic, one
// world unit per pixel, the origin at the screen centre, +z towards the
// viewer (z from -1000 far to 1000 near). World (x, y) is screen pixel
// (160 + x, 240 - y).
#include <GLES/gl.h>

#include "IPhoneGraphicsEngine/GLStateTracker.h"
#include "support/GLFixture.h"

namespace test {

inline void SetupNodeFrame(uint32_t clearColour = 0xFF000000)
{
    Setup2D(clearColour);
    glClearDepthf(1.0f);
    glClear(GL_DEPTH_BUFFER_BIT);
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    glOrthof(-160, 160, -240, 240, -1000, 1000);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    GLStateTracker::Current().Sync();
}

// The pixel at world (x, y).
inline Rgba WorldPixel(float x, float y)
{
    return ReadPixel(static_cast<int>(160 + x), static_cast<int>(240 - y));
}

inline GLint ModelViewDepth()
{
    GLint depth = 0;
    glGetIntegerv(GL_MODELVIEW_STACK_DEPTH, &depth);
    return depth;
}

// A normal array left on by an earlier mesh: eight valid normals.
inline void LeaveNormalArrayOn()
{
    static const GLfloat normals[8 * 3] = {0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1, 0, 0, 1};
    glNormalPointer(GL_FLOAT, 0, normals);
    glEnableClientState(GL_NORMAL_ARRAY);
    GLStateTracker::Current().Sync();
}

class NodeFrameTest : public testing::Test
{
protected:
    void SetUp() override { SetupNodeFrame(); }
};

}  // namespace test
