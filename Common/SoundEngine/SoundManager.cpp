#include "SoundEngine/SoundManager.h"

CSoundManager* g_soundManager = nullptr;
