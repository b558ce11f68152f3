#pragma once
#include <GLES/gl.h>

#include <cstdio>
#include <cstdlib>

#include "GraphicsEngine/Viewport.h"

// GL's client array for a rendering component. Any other value is a
// programming error: stop at once, naming it.
inline GLenum GLState(CViewport::kRenderingComponent component)
{
    switch (component) {
    case CViewport::kComponentVertex: return GL_VERTEX_ARRAY;
    case CViewport::kComponentNormal: return GL_NORMAL_ARRAY;
    case CViewport::kComponentColor: return GL_COLOR_ARRAY;
    case CViewport::kComponentUV: return GL_TEXTURE_COORD_ARRAY;
    }
    std::fprintf(stderr, "Unknown rendering component %d\n", static_cast<int>(component));
    std::fflush(stdout);
    std::abort();
}

// GL's capability for a render state; 0 for any other value (nothing to switch).
inline GLenum GLCapability(CViewport::kRenderState state)
{
    switch (state) {
    case CViewport::kStateTexture: return GL_TEXTURE_2D;
    case CViewport::kStateLighting: return GL_LIGHTING;
    case CViewport::kStateDepthTest: return GL_DEPTH_TEST;
    case CViewport::kStateCulling: return GL_CULL_FACE;
    }
    return 0;
}
