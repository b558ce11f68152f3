#include <GLES/gl.h>
#include <GLES/glext.h>

#include <algorithm>

#include "IPhoneGraphicsEngine/GLStateTracker.h"
#include "IPhoneGraphicsEngine/GLView.h"
#include "IPhoneGraphicsEngine/OffscreenTarget.h"

namespace {
// The corners of the whole window and of the frame's texture, whose first
// row is the frame's bottom row, as the window's.
const GLfloat kCorners[] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
}  // namespace

void GLView::present()
{
    if (!m_context || (!m_framebuffer && !m_drawsIntoWindow))
        return;
    MakeCurrent();
    // Between frames anything may have changed GL without the tracker.
    GLStateTracker::Current().Sync();
    PresentFrame();
}

// Puts back only what is relied on until the next frame's set-up: the
// framebuffer, the viewport (the un-projection of touches reads it), both
// matrices and the matrix mode (the frame pushes the current one), and the
// modulating texture environment of the tinted sprites. The switches it
// turns stay as they are, known to the tracker they go through.
void GLView::PresentFrame()
{
    // The frame is already where it is shown, and a swap keeps it there.
    // That swap is a pbuffer's, which does nothing: the flush starts the
    // drawing now rather than at the next read of the frame.
    if (m_drawsIntoWindow) {
        glFlush();
        SDL_GL_SwapWindow(m_window);
        return;
    }
    GLint framebuffer = 0;
    GLint matrixMode = GL_MODELVIEW;
    GLint viewport[4] = {};
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &framebuffer);
    glGetIntegerv(GL_MATRIX_MODE, &matrixMode);
    glGetIntegerv(GL_VIEWPORT, viewport);
    int drawableWidth = 0;
    int drawableHeight = 0;
    SDL_GL_GetDrawableSize(m_window, &drawableWidth, &drawableHeight);

    m_gl.glBindFramebufferOES(GL_FRAMEBUFFER_OES, 0);
    glViewport(0, 0, drawableWidth, drawableHeight);
    glMatrixMode(GL_PROJECTION);
    glPushMatrix();
    glLoadIdentity();
    glOrthof(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f);
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    glLoadIdentity();

    GLStateTracker& gl = GLStateTracker::Current();
    for (GLenum capability : {GL_BLEND, GL_DEPTH_TEST, GL_LIGHTING, GL_CULL_FACE})
        gl.Disable(capability);
    gl.Enable(GL_TEXTURE_2D);
    gl.BindTexture(m_framebuffer->ColorTexture());
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);
    gl.DisableArray(GL_NORMAL_ARRAY);
    gl.DisableArray(GL_COLOR_ARRAY);
    gl.EnableArray(GL_VERTEX_ARRAY);
    gl.EnableArray(GL_TEXTURE_COORD_ARRAY);
    glVertexPointer(2, GL_FLOAT, 0, kCorners);
    glTexCoordPointer(2, GL_FLOAT, 0, kCorners);
    glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
    gl.Drew();
    SDL_GL_SwapWindow(m_window);

    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glPopMatrix();
    glMatrixMode(GL_PROJECTION);
    glPopMatrix();
    glMatrixMode(static_cast<GLenum>(matrixMode));
    glViewport(viewport[0], viewport[1], viewport[2], viewport[3]);
    m_gl.glBindFramebufferOES(GL_FRAMEBUFFER_OES, static_cast<GLuint>(framebuffer));
}

bool GLView::readFrame(std::vector<uint8_t>& rgba)
{
    if (!HasFrameTarget())
        return false;
    MakeCurrent();
    GLint previous = 0;
    GLint alignment = 4;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &previous);
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    BindFrameTarget();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);

    const size_t w = static_cast<size_t>(width);
    const size_t h = static_cast<size_t>(height);
    // Read and turned the right way up in the one buffer: a frame is large.
    rgba.resize(w * h * 4);
    glReadPixels(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h), GL_RGBA, GL_UNSIGNED_BYTE, rgba.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    m_gl.glBindFramebufferOES(GL_FRAMEBUFFER_OES, static_cast<GLuint>(previous));

    const size_t rowBytes = w * 4;
    for (size_t top = 0; top < h / 2; ++top) {
        uint8_t* upper = rgba.data() + top * rowBytes;
        std::swap_ranges(upper, upper + rowBytes, rgba.data() + (h - 1 - top) * rowBytes);
    }
    for (size_t i = 3; i < rgba.size(); i += 4)
        rgba[i] = 255;
    return true;
}
