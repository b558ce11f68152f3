#pragma once
#include <GLES/gl.h>

#include <array>
#include <cstddef>
#include <cstdint>

// The GL states the renderer switches most (its capabilities, the client
// arrays, the bound texture, the blend function, the current colour and the
// material), as they were last set, so a call that would change nothing is
// not made. One for the process, as GL's state is the current context's:
// code that changes these states without it calls Sync, which reads them
// back, and a deleted texture is forgotten.
class GLStateTracker
{
public:
    // The GL entry points it calls; a test may count them.
    struct Calls
    {
        void (*enable)(GLenum) = glEnable;
        void (*disable)(GLenum) = glDisable;
        void (*enableClientState)(GLenum) = glEnableClientState;
        void (*disableClientState)(GLenum) = glDisableClientState;
        void (*bindTexture)(GLenum, GLuint) = glBindTexture;
        void (*blendFunc)(GLenum, GLenum) = glBlendFunc;
        void (*color4f)(GLfloat, GLfloat, GLfloat, GLfloat) = glColor4f;
        void (*materialfv)(GLenum, GLenum, const GLfloat*) = glMaterialfv;
    };

    static GLStateTracker& Current();

    // Capabilities it does not track are switched every time.
    void Set(GLenum capability, bool on);
    void Enable(GLenum capability) { Set(capability, true); }
    void Disable(GLenum capability) { Set(capability, false); }
    void SetArray(GLenum array, bool on);
    void EnableArray(GLenum array) { SetArray(array, true); }
    void DisableArray(GLenum array) { SetArray(array, false); }
    // On GL_TEXTURE_2D of the active unit.
    void BindTexture(GLuint name);
    void BlendFunc(GLenum source, GLenum destination);
    void Color(GLfloat r, GLfloat g, GLfloat b, GLfloat a);
    // 0xAARRGGBB, each byte over 255.
    void Color(uint32_t argb);
    // Ambient and diffuse, front and back.
    void Material(const GLfloat ambient[4], const GLfloat diffuse[4]);

    // After a draw: with the colour array on, GL leaves the current colour
    // undefined.
    void Drew();
    // After glDeleteTextures of the name: a bound one falls back to 0.
    void ForgetTexture(GLuint name);
    // Reads every tracked state back from the current context.
    void Sync();

    // Replaces the entry points; returns the ones in use before.
    Calls SetCalls(const Calls& calls);

private:
    // -1 not known, else 0 off or 1 on.
    using Flag = int8_t;
    static constexpr std::array<GLenum, 7> kCapabilities = {GL_TEXTURE_2D, GL_BLEND,  GL_LIGHTING, GL_DEPTH_TEST,
                                                            GL_CULL_FACE,  GL_LIGHT0, GL_NORMALIZE};
    static constexpr std::array<GLenum, 4> kArrays = {GL_VERTEX_ARRAY, GL_NORMAL_ARRAY, GL_COLOR_ARRAY,
                                                      GL_TEXTURE_COORD_ARRAY};
    static int CapabilitySlot(GLenum capability);
    static int ArraySlot(GLenum array);
    void SetMaterial(size_t slot, GLenum name, const GLfloat value[4]);

    Calls m_calls;
    std::array<Flag, kCapabilities.size()> m_capabilities{-1, -1, -1, -1, -1, -1, -1};
    std::array<Flag, kArrays.size()> m_arrays{-1, -1, -1, -1};
    bool m_textureKnown = false;
    GLuint m_texture = 0;
    bool m_blendKnown = false;
    GLenum m_blendSource = GL_ONE, m_blendDestination = GL_ZERO;
    bool m_colourKnown = false;
    std::array<GLfloat, 4> m_colour{};
    // Ambient, then diffuse.
    std::array<bool, 2> m_materialKnown{};
    std::array<std::array<GLfloat, 4>, 2> m_material{};
};
