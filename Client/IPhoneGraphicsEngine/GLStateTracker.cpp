/*
 * Skips GL calls that would set a state to the value it already has. A setter compares its
 * argument with a cached copy and, if the value differs or is unknown, updates the copy and calls
 * GL through m_calls. The copy holds only while changes pass through here; Drew, ForgetTexture and
 * Sync bring it back in line after draws, texture deletions and outside GL code.
 */
#include "IPhoneGraphicsEngine/GLStateTracker.h"

GLStateTracker& GLStateTracker::Current()
{
    static GLStateTracker tracker;
    return tracker;
}

int GLStateTracker::CapabilitySlot(GLenum capability)
{
    for (size_t i = 0; i < kCapabilities.size(); ++i)
        if (kCapabilities[i] == capability)
            return static_cast<int>(i);
    return -1;
}

int GLStateTracker::ArraySlot(GLenum array)
{
    for (size_t i = 0; i < kArrays.size(); ++i)
        if (kArrays[i] == array)
            return static_cast<int>(i);
    return -1;
}

void GLStateTracker::Set(GLenum capability, bool on)
{
    const int slot = CapabilitySlot(capability);
    if (slot >= 0) {
        // An unknown flag is -1 and matches neither 0 nor 1, so the first switch of a tracked
        // capability reaches GL.
        if (m_capabilities[size_t(slot)] == Flag(on))
            return;
        m_capabilities[size_t(slot)] = Flag(on);
    }
    (on ? m_calls.enable : m_calls.disable)(capability);
}

void GLStateTracker::SetArray(GLenum array, bool on)
{
    const int slot = ArraySlot(array);
    if (slot >= 0) {
        if (m_arrays[size_t(slot)] == Flag(on))
            return;
        m_arrays[size_t(slot)] = Flag(on);
    }
    (on ? m_calls.enableClientState : m_calls.disableClientState)(array);
}

void GLStateTracker::BindTexture(GLuint name)
{
    if (m_textureKnown && m_texture == name)
        return;
    m_textureKnown = true;
    m_texture = name;
    m_calls.bindTexture(GL_TEXTURE_2D, name);
}

void GLStateTracker::BlendFunc(GLenum source, GLenum destination)
{
    if (m_blendKnown && m_blendSource == source && m_blendDestination == destination)
        return;
    m_blendKnown = true;
    m_blendSource = source;
    m_blendDestination = destination;
    m_calls.blendFunc(source, destination);
}

void GLStateTracker::Color(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    const std::array<GLfloat, 4> colour{r, g, b, a};
    if (m_colourKnown && m_colour == colour)
        return;
    m_colourKnown = true;
    m_colour = colour;
    m_calls.color4f(r, g, b, a);
}

void GLStateTracker::Color(uint32_t argb)
{
    // 0x80FF0000 gives red 1, green 0, blue 0 and alpha 128/255, about 0.502.
    Color(((argb >> 16) & 0xFF) / 255.0f, ((argb >> 8) & 0xFF) / 255.0f, (argb & 0xFF) / 255.0f,
          (argb >> 24) / 255.0f);
}

void GLStateTracker::Material(const GLfloat ambient[4], const GLfloat diffuse[4])
{
    SetMaterial(0, GL_AMBIENT, ambient);
    SetMaterial(1, GL_DIFFUSE, diffuse);
}

void GLStateTracker::SetMaterial(size_t slot, GLenum name, const GLfloat value[4])
{
    const std::array<GLfloat, 4> wanted{value[0], value[1], value[2], value[3]};
    // Ambient and diffuse are compared separately, so changing one of them costs a single GL call.
    if (m_materialKnown[slot] && m_material[slot] == wanted)
        return;
    m_materialKnown[slot] = true;
    m_material[slot] = wanted;
    m_calls.materialfv(GL_FRONT_AND_BACK, name, value);
}

void GLStateTracker::Drew()
{
    // An unknown array state (-1) counts as on here, which costs at most one extra colour call.
    // GL_COLOR_ARRAY is in kArrays, so the slot is never -1.
    if (m_arrays[size_t(ArraySlot(GL_COLOR_ARRAY))] != 0)
        m_colourKnown = false;
}

void GLStateTracker::ForgetTexture(GLuint name)
{
    if (m_textureKnown && m_texture == name)
        m_texture = 0;
}

// Needs a current context. It queries GL directly, so entry points replaced through SetCalls play
// no part in it.
void GLStateTracker::Sync()
{
    for (size_t i = 0; i < kCapabilities.size(); ++i)
        m_capabilities[i] = Flag(glIsEnabled(kCapabilities[i]) ? 1 : 0);
    for (size_t i = 0; i < kArrays.size(); ++i)
        m_arrays[i] = Flag(glIsEnabled(kArrays[i]) ? 1 : 0);
    GLint value = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &value);
    m_texture = static_cast<GLuint>(value);
    m_textureKnown = true;
    glGetIntegerv(GL_BLEND_SRC, &value);
    m_blendSource = static_cast<GLenum>(value);
    glGetIntegerv(GL_BLEND_DST, &value);
    m_blendDestination = static_cast<GLenum>(value);
    m_blendKnown = true;
    glGetFloatv(GL_CURRENT_COLOR, m_colour.data());
    m_colourKnown = true;
    const GLenum names[2] = {GL_AMBIENT, GL_DIFFUSE};
    for (size_t i = 0; i < 2; ++i) {
        std::array<GLfloat, 4> back{};
        glGetMaterialfv(GL_FRONT, names[i], m_material[i].data());
        glGetMaterialfv(GL_BACK, names[i], back.data());
        // Front and back set apart: the next colour is set for both.
        m_materialKnown[i] = m_material[i] == back;
    }
}

GLStateTracker::Calls GLStateTracker::SetCalls(const Calls& calls)
{
    // Cached states survive the swap, so setting a value already held calls none of the new
    // functions.
    const Calls previous = m_calls;
    m_calls = calls;
    return previous;
}
