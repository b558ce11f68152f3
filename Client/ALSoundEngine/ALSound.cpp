#include "ALSoundEngine/ALSound.h"

#include "ALSoundEngine/SoundEngine.h"
#include "Utility/Paths.h"

bool ALSound::Load(const std::string& file)
{
    // Names come from data (the level script names its music), so they may
    // not leave the resource folder.
    std::string path = DataFile(file);
    if (!path.empty())
        SoundEngine_LoadEffect(path.c_str(), &m_effectId);
    return true;
}
