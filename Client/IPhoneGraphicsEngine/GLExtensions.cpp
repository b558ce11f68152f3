/*
 * Fills the table of OES framebuffer functions by name through SDL and records whether all were
 * found. The lookup needs a current GL context, so Load has to come after the context is made
 * current.
 */
#include "IPhoneGraphicsEngine/GLExtensions.h"

#include <SDL.h>

namespace {
template <typename Proc>
bool Find(Proc& slot, const char* name)
{
    slot = reinterpret_cast<Proc>(SDL_GL_GetProcAddress(name));
    return slot != nullptr;
}
}  // namespace

bool GLExtensions::Load()
{
    bool all = true;
    // &= does not short-circuit, so a miss does not stop the later lookups and no pointer keeps a
    // value from an earlier context.
    all &= Find(glGenFramebuffersOES, "glGenFramebuffersOES");
    all &= Find(glDeleteFramebuffersOES, "glDeleteFramebuffersOES");
    all &= Find(glBindFramebufferOES, "glBindFramebufferOES");
    all &= Find(glFramebufferTexture2DOES, "glFramebufferTexture2DOES");
    all &= Find(glFramebufferRenderbufferOES, "glFramebufferRenderbufferOES");
    all &= Find(glCheckFramebufferStatusOES, "glCheckFramebufferStatusOES");
    all &= Find(glGenRenderbuffersOES, "glGenRenderbuffersOES");
    all &= Find(glDeleteRenderbuffersOES, "glDeleteRenderbuffersOES");
    all &= Find(glBindRenderbufferOES, "glBindRenderbufferOES");
    all &= Find(glRenderbufferStorageOES, "glRenderbufferStorageOES");
    all &= Find(glGetRenderbufferParameterivOES, "glGetRenderbufferParameterivOES");
    m_loaded = all;
    return all;
}
