#pragma once
#include <GLES/gl.h>
#include <GLES/glext.h>

class GLExtensions;

// A width x height OES framebuffer drawing into an RGBA texture (NEAREST
// filtered, so it can be shown again pixel for pixel) with a 16-bit depth
// renderbuffer. Needs the context current from creation to destruction.
class OffscreenTarget
{
public:
    OffscreenTarget(const GLExtensions& gl, int width, int height);
    ~OffscreenTarget();
    OffscreenTarget(const OffscreenTarget&) = delete;
    OffscreenTarget& operator=(const OffscreenTarget&) = delete;

    // The framebuffer's completeness status, checked when it was made.
    GLenum Status() const { return m_status; }
    bool IsComplete() const { return m_status == GL_FRAMEBUFFER_COMPLETE_OES; }
    // Makes this framebuffer the drawing target.
    void Bind() const;
    // Back to the context's own framebuffer.
    void Unbind() const;

    int Width() const { return m_width; }
    int Height() const { return m_height; }
    GLuint ColorTexture() const { return m_colorTexture; }

private:
    const GLExtensions& m_gl;
    int m_width;
    int m_height;
    GLuint m_framebuffer = 0;
    GLuint m_colorTexture = 0;
    GLuint m_depthBuffer = 0;
    GLenum m_status = 0;
};
