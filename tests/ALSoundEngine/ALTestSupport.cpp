/*
 * Supplies the loopback device that stands in for real output in the sound tests, and small
 * readers for samples, sources and buffers. Opener hands the engine callbacks that create and
 * close the device held in Loopback. Render pulls audio from that same device, so the engine must
 * have opened it first.
 */
#include "ALTestSupport.h"

#include <cstdlib>

namespace altest {

namespace {
template <typename Fn>
Fn Proc(const char* name)
{
    void* address = alcGetProcAddress(nullptr, name);
    if (!address) {
        ADD_FAILURE() << name << " is missing";
        std::abort();
    }
    return reinterpret_cast<Fn>(address);
}
}  // namespace

// Finishes what a close with m_keepContext left open. The context is released and destroyed before
// its device is closed, the order OpenAL needs. After a normal close both pointers are null.
Loopback::~Loopback()
{
    if (m_keptContext) {
        alcMakeContextCurrent(nullptr);
        alcDestroyContext(m_keptContext);
    }
    if (m_device)
        alcCloseDevice(m_device);
}

SoundEngineOpener Loopback::Opener()
{
    SoundEngineOpener opener;
    opener.open = [this](float, std::vector<ALCint>& attributes) -> ALCdevice* {
        m_device = Proc<LPALCLOOPBACKOPENDEVICESOFT>("alcLoopbackOpenDeviceSOFT")(nullptr);
        // The mono 16-bit format has to match Render, which allots one int16_t per frame.
        attributes = {ALC_FREQUENCY,        kRate,        ALC_FORMAT_CHANNELS_SOFT, ALC_MONO_SOFT,
                      ALC_FORMAT_TYPE_SOFT, ALC_SHORT_SOFT, 0};
        return m_device;
    };
    opener.close = [this](ALCdevice* device, ALCcontext* context) {
        if (m_keepContext) {
            m_keptContext = context;
            return;
        }
        alcMakeContextCurrent(nullptr);
        if (context)
            alcDestroyContext(context);
        if (device)
            alcCloseDevice(device);
        m_device = nullptr;
    };
    return opener;
}

std::vector<int16_t> Loopback::Render(size_t frames)
{
    std::vector<int16_t> samples(frames);
    Proc<LPALCRENDERSAMPLESSOFT>("alcRenderSamplesSOFT")(m_device, samples.data(), ALCsizei(frames));
    return samples;
}

int Peak(const std::vector<int16_t>& samples, size_t skip)
{
    int peak = 0;
    // Widening to int first lets -32768 count as 32768. If skip reaches the end, the peak is 0.
    for (size_t i = skip; i < samples.size(); ++i)
        peak = std::max(peak, std::abs(int(samples[i])));
    return peak;
}

ALint SourceInt(ALuint source, ALenum param)
{
    ALint value = -1;
    alGetSourcei(source, param, &value);
    return value;
}

float SourceFloat(ALuint source, ALenum param)
{
    ALfloat value = -1.0f;
    alGetSourcef(source, param, &value);
    return value;
}

ALint BufferInt(ALuint buffer, ALenum param)
{
    ALint value = -1;
    alGetBufferi(buffer, param, &value);
    return value;
}

}  // namespace altest
