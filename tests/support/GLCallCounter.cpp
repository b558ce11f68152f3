/*
 * Puts counting functions between the GL state tracker and GL. Each one asks GL for the present
 * state, counts the call, and only then forwards it through g_real. The functions are plain
 * pointers without an object, so they reach the living counter through g_counter; only one counter
 * may live at a time.
 */
#include "support/GLCallCounter.h"

#include <GLES/gl.h>

#include <array>

#include "IPhoneGraphicsEngine/GLStateTracker.h"

namespace test {

namespace {
GLCallCounter* g_counter = nullptr;
GLStateTracker::Calls g_real;

// The member pointer picks the same field in both tallies. Enabling a cap that is already on
// raises made.enables and redundant.enables by one each.
void Count(size_t GLCallCounts::*which, bool changesNothing)
{
    ++(g_counter->made.*which);
    if (changesNothing)
        ++(g_counter->redundant.*which);
}

void Enable(GLenum cap)
{
    // The state has to be read before the call is forwarded; afterwards it would match every time.
    Count(&GLCallCounts::enables, glIsEnabled(cap));
    g_real.enable(cap);
}

void Disable(GLenum cap)
{
    Count(&GLCallCounts::enables, !glIsEnabled(cap));
    g_real.disable(cap);
}

void EnableClientState(GLenum array)
{
    Count(&GLCallCounts::arrays, glIsEnabled(array));
    g_real.enableClientState(array);
}

void DisableClientState(GLenum array)
{
    Count(&GLCallCounts::arrays, !glIsEnabled(array));
    g_real.disableClientState(array);
}

void BindTexture(GLenum target, GLuint name)
{
    GLint bound = 0;
    glGetIntegerv(GL_TEXTURE_BINDING_2D, &bound);
    // Only the 2D binding is read back, so a bind to another target is never counted as redundant.
    Count(&GLCallCounts::binds, target == GL_TEXTURE_2D && GLuint(bound) == name);
    g_real.bindTexture(target, name);
}

void BlendFunc(GLenum source, GLenum destination)
{
    GLint src = 0, dst = 0;
    glGetIntegerv(GL_BLEND_SRC, &src);
    glGetIntegerv(GL_BLEND_DST, &dst);
    Count(&GLCallCounts::blends, GLenum(src) == source && GLenum(dst) == destination);
    g_real.blendFunc(source, destination);
}

void Color4f(GLfloat r, GLfloat g, GLfloat b, GLfloat a)
{
    std::array<GLfloat, 4> current{};
    glGetFloatv(GL_CURRENT_COLOR, current.data());
    Count(&GLCallCounts::colours, current == std::array<GLfloat, 4>{r, g, b, a});
    g_real.color4f(r, g, b, a);
}

void Materialfv(GLenum face, GLenum name, const GLfloat* values)
{
    // Reads four floats from values, so it fits the colour parameters and not a single-valued one.
    // Both faces must already match for the call to count as redundant.
    std::array<GLfloat, 4> front{}, back{};
    glGetMaterialfv(GL_FRONT, name, front.data());
    glGetMaterialfv(GL_BACK, name, back.data());
    const std::array<GLfloat, 4> wanted{values[0], values[1], values[2], values[3]};
    Count(&GLCallCounts::materials, face == GL_FRONT_AND_BACK && front == wanted && back == wanted);
    g_real.materialfv(face, name, values);
}
}  // namespace

GLCallCounter::GLCallCounter()
{
    g_counter = this;
    GLStateTracker::Calls counting;
    counting.enable = Enable;
    counting.disable = Disable;
    counting.enableClientState = EnableClientState;
    counting.disableClientState = DisableClientState;
    counting.bindTexture = BindTexture;
    counting.blendFunc = BlendFunc;
    counting.color4f = Color4f;
    counting.materialfv = Materialfv;
    // SetCalls gives back the table that was in place, which the functions above forward to and
    // the destructor restores.
    g_real = GLStateTracker::Current().SetCalls(counting);
}

GLCallCounter::~GLCallCounter()
{
    GLStateTracker::Current().SetCalls(g_real);
    g_counter = nullptr;
}

}  // namespace test
