#pragma once

namespace Platform {
// The largest whole k for which 320k x 480k fits the given size; at least 1.
int ScaleToFit(int width, int height);
// The window's scale: fitted to the first display's usable bounds, and 1
// under the offscreen video driver (or when the bounds are unknown).
int WindowScale();
}  // namespace Platform
