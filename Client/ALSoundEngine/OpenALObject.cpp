/*
 * Opens a device and context through the opener's hooks and keeps the loaded effects by the name
 * of their OpenAL source. A failure part way through Initialize leaves what was opened in the
 * members, and Teardown gives it back. LoadEffect hands an effect to the map only once its file is
 * in a buffer.
 */
#include "ALSoundEngine/OpenALObject.h"

#include <cstdio>
#include <memory>
#include <vector>

#include "ALSoundEngine/SoundEngineCodes.h"

namespace {
void PrintHex(std::string* held, const char* message, ALCenum code)
{
    char line[128];
    std::snprintf(line, sizeof line, "%s: %x\n", message, static_cast<unsigned>(code));
    if (held)
        *held += line;
    else
        std::fputs(line, stdout);
}
}  // namespace

OpenALObject::OpenALObject(float mixerOutputRate, SoundEngineOpener opener)
    : m_mixerOutputRate(mixerOutputRate), m_opener(std::move(opener))
{
}

OpenALObject::~OpenALObject() { Teardown(); }

int32_t OpenALObject::Initialize(std::string* held)
{
    // A failed open leaves its error on the null device; drop any stale one first.
    alcGetError(nullptr);
    std::vector<ALCint> attributes;
    m_device = m_opener.open(m_mixerOutputRate, attributes);
    ALCenum error = alcGetError(m_device);
    if (error != ALC_NO_ERROR) {
        PrintHex(held, "Error opening output device", error);
        return error;
    }
    if (!m_device)
        return kSoundEngineNoOutputDevice;

    m_context = alcCreateContext(m_device, attributes.empty() ? nullptr : attributes.data());
    error = alcGetError(m_device);
    // A null context without an error becomes ALC_INVALID_CONTEXT, so code 0 means there is a
    // context.
    if (error == ALC_NO_ERROR && !m_context)
        error = ALC_INVALID_CONTEXT;
    if (error != ALC_NO_ERROR) {
        PrintHex(held, "Error creating OpenAL context", error);
        return error;
    }

    alcMakeContextCurrent(m_context);
    error = alcGetError(m_device);
    if (error != ALC_NO_ERROR) {
        PrintHex(held, "Error setting current OpenAL context", error);
        return error;
    }
    return kSoundEngineNoError;
}

int32_t OpenALObject::LoadEffect(const char* path, uint32_t* outEffectId)
{
    if (!path)
        return kSoundEngineNoFileAddress;
    // Until the map takes it, the effect belongs to this function: an early return deletes its
    // source and buffers.
    auto effect = std::make_unique<SoundEngineEffect>(path);
    int32_t result = effect->AttachFilesToSource();
    if (result != 0)
        return result;
    // Read before the move below empties the pointer.
    uint32_t id = effect->Source();
    if (outEffectId)
        *outEffectId = id;
    m_effects.Add(id, std::move(effect));
    return kSoundEngineNoError;
}

void OpenALObject::Teardown()
{
    // Effects go first, while their context still exists, because their destructors delete OpenAL
    // names in it. Afterwards the map is empty and both pointers are null, so a second call does
    // nothing.
    while (SoundEngineEffect* effect = m_effects.GetEffectByIndex(0))
        m_effects.Remove(effect->Source()).reset();
    if (m_device || m_context)
        m_opener.close(m_device, m_context);
    m_context = nullptr;
    m_device = nullptr;
}
