#pragma once
#include <GLES/gl.h>

// The view that owns the GL surface. Its framebuffer is width x height
// pixels; the renderer clips its whole-view sprites to that.
class GLView
{
public:
    GLint width = 320;
    GLint height = 480;
};
