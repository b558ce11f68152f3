#pragma once

class GLExtensions;

// Whether the current context's own framebuffer can take the frame in place
// of an offscreen one: a pbuffer (a swap leaves the last frame in it, to be
// read and shown again) of exactly width x height pixels, with 8 bits per
// colour, a 16-bit depth buffer like the offscreen one's and no
// multisampling. A window, whose back buffer a swap may discard, or a
// surface that is not EGL's never qualifies. Leaves framebuffer 0 bound.
bool WindowFramebufferHoldsFrame(const GLExtensions& gl, int width, int height);
