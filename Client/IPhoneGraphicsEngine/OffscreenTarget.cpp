/*
 * Builds a framebuffer from a colour texture and a depth renderbuffer, and switches drawing to it
 * or back to framebuffer 0. The constructor does the GL set-up and records the completeness
 * status. If the extensions are not loaded or a side is not positive, it stops with the names and
 * status still zero, so IsComplete is false and the destructor has nothing to delete.
 */
#include "IPhoneGraphicsEngine/OffscreenTarget.h"

#include "IPhoneGraphicsEngine/GLExtensions.h"
#include "IPhoneGraphicsEngine/GLStateTracker.h"

OffscreenTarget::OffscreenTarget(const GLExtensions& gl, int width, int height)
    : m_gl(gl), m_width(width), m_height(height)
{
    if (!gl.IsLoaded() || width <= 0 || height <= 0)
        return;

    // These binds bypass the state tracker, so the earlier texture is bound again afterwards to
    // keep the tracker's record true.
    GLint previousTexture = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &previousTexture);
    glGenTextures(1, &m_colorTexture);
    glBindTexture(GL_TEXTURE_2D, m_colorTexture);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    // Null data reserves the storage only; the pixels are undefined until something is drawn.
    glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(previousTexture));

    gl.glGenRenderbuffersOES(1, &m_depthBuffer);
    gl.glBindRenderbufferOES(GL_RENDERBUFFER_OES, m_depthBuffer);
    gl.glRenderbufferStorageOES(GL_RENDERBUFFER_OES, GL_DEPTH_COMPONENT16_OES, width, height);

    gl.glGenFramebuffersOES(1, &m_framebuffer);
    gl.glBindFramebufferOES(GL_FRAMEBUFFER_OES, m_framebuffer);
    gl.glFramebufferTexture2DOES(GL_FRAMEBUFFER_OES, GL_COLOR_ATTACHMENT0_OES, GL_TEXTURE_2D, m_colorTexture, 0);
    gl.glFramebufferRenderbufferOES(GL_FRAMEBUFFER_OES, GL_DEPTH_ATTACHMENT_OES, GL_RENDERBUFFER_OES,
                                    m_depthBuffer);
    m_status = gl.glCheckFramebufferStatusOES(GL_FRAMEBUFFER_OES);
    // Leaves framebuffer 0 bound, whatever was bound before.
    gl.glBindFramebufferOES(GL_FRAMEBUFFER_OES, 0);
}

OffscreenTarget::~OffscreenTarget()
{
    if (m_framebuffer)
        m_gl.glDeleteFramebuffersOES(1, &m_framebuffer);
    if (m_depthBuffer)
        m_gl.glDeleteRenderbuffersOES(1, &m_depthBuffer);
    if (m_colorTexture) {
        glDeleteTextures(1, &m_colorTexture);
        // GL may give this name to a new texture, which the tracker must not take for already
        // bound.
        GLStateTracker::Current().ForgetTexture(m_colorTexture);
    }
}

void OffscreenTarget::Bind() const { m_gl.glBindFramebufferOES(GL_FRAMEBUFFER_OES, m_framebuffer); }

void OffscreenTarget::Unbind() const { m_gl.glBindFramebufferOES(GL_FRAMEBUFFER_OES, 0); }
