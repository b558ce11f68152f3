#pragma once
#include <memory>
#include <string>

class CSoundInstance;

// One loaded sound file. Back ends override Load.
class CSound : public std::enable_shared_from_this<CSound>
{
public:
    virtual ~CSound() = default;
    // Loads nothing here.
    virtual bool Load(const std::string& file);

    // A new playback registered with the manager, not yet started.
    std::shared_ptr<CSoundInstance> CreateInstance();
    // A started one-shot playback, or empty while sound is disabled.
    std::shared_ptr<CSoundInstance> Play();

    std::string m_name;
};
