#include "GraphicsEngine/FontManager.h"

CFontManager g_fontManager;
