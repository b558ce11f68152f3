#include <GLES/gl.h>
#include <GLES/glext.h>

#include <array>

#include "IPhoneGraphicsEngine/GLView.h"
#include "IPhoneGraphicsEngine/OffscreenTarget.h"

namespace {
// One client array with its pointer and the buffer it reads from.
struct SavedArray
{
    GLenum array;
    GLenum sizeQuery, typeQuery, strideQuery, pointerQuery, bufferQuery;
    GLboolean enabled = GL_FALSE;
    GLint size = 4, type = GL_FLOAT, stride = 0, buffer = 0;
    void* pointer = nullptr;

    void Save()
    {
        enabled = glIsEnabled(array);
        glGetIntegerv(sizeQuery, &size);
        glGetIntegerv(typeQuery, &type);
        glGetIntegerv(strideQuery, &stride);
        glGetIntegerv(bufferQuery, &buffer);
        glGetPointerv(pointerQuery, &pointer);
    }

    void Restore() const
    {
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(buffer));
        switch (array) {
        case GL_VERTEX_ARRAY: glVertexPointer(size, static_cast<GLenum>(type), stride, pointer); break;
        case GL_TEXTURE_COORD_ARRAY: glTexCoordPointer(size, static_cast<GLenum>(type), stride, pointer); break;
        default: break;
        }
        if (enabled)
            glEnableClientState(array);
        else
            glDisableClientState(array);
    }
};

constexpr std::array<GLenum, 10> kCaps = {GL_TEXTURE_2D,   GL_BLEND,      GL_DEPTH_TEST,   GL_LIGHTING,
                                          GL_CULL_FACE,    GL_ALPHA_TEST, GL_FOG,          GL_SCISSOR_TEST,
                                          GL_STENCIL_TEST, GL_COLOR_LOGIC_OP};

// Everything the present changes, put back when it goes: the next frame
// relies on the renderer's states being as it left them.
class PresentState
{
public:
    PresentState()
    {
        glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &m_framebuffer);
        glGetIntegerv(GL_MATRIX_MODE, &m_matrixMode);
        glGetIntegerv(GL_VIEWPORT, m_viewport.data());
        glGetIntegerv(GL_ACTIVE_TEXTURE, &m_activeTexture);
        glGetIntegerv(GL_CLIENT_ACTIVE_TEXTURE, &m_clientActiveTexture);
        glActiveTexture(GL_TEXTURE0);
        glClientActiveTexture(GL_TEXTURE0);
        glGetIntegerv(GL_TEXTURE_BINDING_2D, &m_texture);
        glGetTexEnviv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, &m_envMode);
        glGetIntegerv(GL_ARRAY_BUFFER_BINDING, &m_arrayBuffer);
        glGetBooleanv(GL_COLOR_WRITEMASK, m_colorMask.data());
        for (size_t i = 0; i < kCaps.size(); ++i)
            m_caps[i] = glIsEnabled(kCaps[i]);
        for (SavedArray& array : m_arrays)
            array.Save();
        m_normalArray = glIsEnabled(GL_NORMAL_ARRAY);
        m_colorArray = glIsEnabled(GL_COLOR_ARRAY);
        for (GLenum mode : {GL_TEXTURE, GL_PROJECTION, GL_MODELVIEW}) {
            glMatrixMode(mode);
            glPushMatrix();
            glLoadIdentity();
        }
    }

    ~PresentState()
    {
        for (GLenum mode : {GL_TEXTURE, GL_PROJECTION, GL_MODELVIEW}) {
            glMatrixMode(mode);
            glPopMatrix();
        }
        glMatrixMode(static_cast<GLenum>(m_matrixMode));
        for (const SavedArray& array : m_arrays)
            array.Restore();
        glBindBuffer(GL_ARRAY_BUFFER, static_cast<GLuint>(m_arrayBuffer));
        SetClientState(GL_NORMAL_ARRAY, m_normalArray);
        SetClientState(GL_COLOR_ARRAY, m_colorArray);
        for (size_t i = 0; i < kCaps.size(); ++i) {
            if (m_caps[i])
                glEnable(kCaps[i]);
            else
                glDisable(kCaps[i]);
        }
        glColorMask(m_colorMask[0], m_colorMask[1], m_colorMask[2], m_colorMask[3]);
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, m_envMode);
        glBindTexture(GL_TEXTURE_2D, static_cast<GLuint>(m_texture));
        glActiveTexture(static_cast<GLenum>(m_activeTexture));
        glClientActiveTexture(static_cast<GLenum>(m_clientActiveTexture));
        glViewport(m_viewport[0], m_viewport[1], m_viewport[2], m_viewport[3]);
    }

    PresentState(const PresentState&) = delete;
    PresentState& operator=(const PresentState&) = delete;

    GLuint Framebuffer() const { return static_cast<GLuint>(m_framebuffer); }

private:
    static void SetClientState(GLenum array, GLboolean on)
    {
        if (on)
            glEnableClientState(array);
        else
            glDisableClientState(array);
    }

    GLint m_framebuffer = 0;
    GLint m_matrixMode = GL_MODELVIEW;
    std::array<GLint, 4> m_viewport{};
    GLint m_activeTexture = GL_TEXTURE0;
    GLint m_clientActiveTexture = GL_TEXTURE0;
    GLint m_texture = 0;
    GLint m_envMode = GL_MODULATE;
    GLint m_arrayBuffer = 0;
    std::array<GLboolean, 4> m_colorMask{};
    std::array<GLboolean, kCaps.size()> m_caps{};
    std::array<SavedArray, 2> m_arrays{{
        {GL_VERTEX_ARRAY, GL_VERTEX_ARRAY_SIZE, GL_VERTEX_ARRAY_TYPE, GL_VERTEX_ARRAY_STRIDE, GL_VERTEX_ARRAY_POINTER,
         GL_VERTEX_ARRAY_BUFFER_BINDING},
        {GL_TEXTURE_COORD_ARRAY, GL_TEXTURE_COORD_ARRAY_SIZE, GL_TEXTURE_COORD_ARRAY_TYPE,
         GL_TEXTURE_COORD_ARRAY_STRIDE, GL_TEXTURE_COORD_ARRAY_POINTER, GL_TEXTURE_COORD_ARRAY_BUFFER_BINDING},
    }};
    GLboolean m_normalArray = GL_FALSE;
    GLboolean m_colorArray = GL_FALSE;
};
}  // namespace

void GLView::present()
{
    if (!m_context || !m_framebuffer)
        return;
    MakeCurrent();
    {
        PresentState saved;
        int drawableWidth = 0;
        int drawableHeight = 0;
        SDL_GL_GetDrawableSize(m_window, &drawableWidth, &drawableHeight);

        m_gl.glBindFramebufferOES(GL_FRAMEBUFFER_OES, 0);
        glViewport(0, 0, drawableWidth, drawableHeight);
        glMatrixMode(GL_PROJECTION);
        glOrthof(0.0f, 1.0f, 0.0f, 1.0f, -1.0f, 1.0f);
        for (size_t i = 0; i < kCaps.size(); ++i)
            glDisable(kCaps[i]);
        glEnable(GL_TEXTURE_2D);
        glColorMask(GL_TRUE, GL_TRUE, GL_TRUE, GL_TRUE);
        glBindTexture(GL_TEXTURE_2D, m_framebuffer->ColorTexture());
        glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_REPLACE);

        // The texture's first row is the frame's bottom row, as the window's.
        static const GLfloat corners[] = {0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 1.0f, 1.0f, 1.0f};
        glBindBuffer(GL_ARRAY_BUFFER, 0);
        glDisableClientState(GL_NORMAL_ARRAY);
        glDisableClientState(GL_COLOR_ARRAY);
        glEnableClientState(GL_VERTEX_ARRAY);
        glEnableClientState(GL_TEXTURE_COORD_ARRAY);
        glVertexPointer(2, GL_FLOAT, 0, corners);
        glTexCoordPointer(2, GL_FLOAT, 0, corners);
        glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
        SDL_GL_SwapWindow(m_window);

        m_gl.glBindFramebufferOES(GL_FRAMEBUFFER_OES, saved.Framebuffer());
    }
}

bool GLView::readFrame(std::vector<uint8_t>& rgba)
{
    if (!m_context || !m_framebuffer || !m_framebuffer->IsComplete())
        return false;
    MakeCurrent();
    GLint previous = 0;
    GLint alignment = 4;
    glGetIntegerv(GL_FRAMEBUFFER_BINDING_OES, &previous);
    glGetIntegerv(GL_PACK_ALIGNMENT, &alignment);
    m_framebuffer->Bind();
    glPixelStorei(GL_PACK_ALIGNMENT, 1);

    const size_t w = static_cast<size_t>(m_framebuffer->Width());
    const size_t h = static_cast<size_t>(m_framebuffer->Height());
    std::vector<uint8_t> bottomUp(w * h * 4);
    glReadPixels(0, 0, static_cast<GLsizei>(w), static_cast<GLsizei>(h), GL_RGBA, GL_UNSIGNED_BYTE,
                 bottomUp.data());
    glPixelStorei(GL_PACK_ALIGNMENT, alignment);
    m_gl.glBindFramebufferOES(GL_FRAMEBUFFER_OES, static_cast<GLuint>(previous));

    rgba.resize(bottomUp.size());
    const size_t rowBytes = w * 4;
    for (size_t row = 0; row < h; ++row) {
        const uint8_t* from = bottomUp.data() + (h - 1 - row) * rowBytes;
        uint8_t* to = rgba.data() + row * rowBytes;
        for (size_t i = 0; i < rowBytes; i += 4) {
            to[i] = from[i];
            to[i + 1] = from[i + 1];
            to[i + 2] = from[i + 2];
            to[i + 3] = 255;
        }
    }
    return true;
}
