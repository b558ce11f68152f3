#pragma once
#include <memory>

class CSound;

// One playback of one sound: looping, volume and fading. Back ends extend
// the virtual operations and call these first.
class CSoundInstance : public std::enable_shared_from_this<CSoundInstance>
{
public:
    virtual ~CSoundInstance() = default;
    virtual void Init(std::shared_ptr<CSound> sound);
    // The fade step; true while the playback wants to stay alive.
    virtual bool Update(float dt);
    virtual void Play(bool loop);
    virtual void Stop(bool decay);
    virtual bool IsPlaying();
    virtual void SetLooping(bool looping);
    virtual void SetVolume(float volume);

    // rate in volume units per second; the volume is not clamped at 0.
    void FadeOut(float rate);
    void StopFading(float volume);
    std::shared_ptr<CSound> GetSound() const;

    std::shared_ptr<CSound> m_sound;
    bool m_looping = false;
    float m_volume = 1.0f;
    float m_fadeRate = 0.0f;
};
