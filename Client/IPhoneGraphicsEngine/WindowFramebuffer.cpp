#include "IPhoneGraphicsEngine/WindowFramebuffer.h"

#include <EGL/egl.h>
#include <GLES/gl.h>
#include <GLES/glext.h>

#include "IPhoneGraphicsEngine/GLExtensions.h"

namespace {
// A swap has no effect on a pbuffer, so the frame drawn stays in it.
bool IsPbuffer(int width, int height)
{
    // A GLX context has no EGL surface: nothing is known about its buffers.
    const EGLDisplay display = eglGetCurrentDisplay();
    const EGLSurface surface = eglGetCurrentSurface(EGL_DRAW);
    if (display == EGL_NO_DISPLAY || surface == EGL_NO_SURFACE)
        return false;
    // Only a pbuffer answers this query; windows and pixmaps leave the value.
    EGLint largest = -1;
    if (!eglQuerySurface(display, surface, EGL_LARGEST_PBUFFER, &largest) || largest == -1)
        return false;
    EGLint surfaceWidth = 0;
    EGLint surfaceHeight = 0;
    return eglQuerySurface(display, surface, EGL_WIDTH, &surfaceWidth) &&
           eglQuerySurface(display, surface, EGL_HEIGHT, &surfaceHeight) && surfaceWidth == width &&
           surfaceHeight == height;
}

GLint Bits(GLenum query)
{
    GLint bits = -1;
    glGetIntegerv(query, &bits);
    return bits;
}
}  // namespace

bool WindowFramebufferHoldsFrame(const GLExtensions& gl, int width, int height)
{
    if (!gl.IsLoaded() || !IsPbuffer(width, height))
        return false;
    gl.glBindFramebufferOES(GL_FRAMEBUFFER_OES, 0);
    const GLint alpha = Bits(GL_ALPHA_BITS);
    // Depth tests resolve as in the offscreen buffer only at the same depth.
    return Bits(GL_RED_BITS) == 8 && Bits(GL_GREEN_BITS) == 8 && Bits(GL_BLUE_BITS) == 8 &&
           (alpha == 0 || alpha == 8) && Bits(GL_DEPTH_BITS) == 16 && Bits(GL_SAMPLE_BUFFERS) == 0;
}
