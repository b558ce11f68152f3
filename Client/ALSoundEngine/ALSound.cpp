#include "ALSoundEngine/ALSound.h"

#include <string>

#include "ALSoundEngine/SoundEngine.h"
#include "ALSoundEngine/SoundEngineCodes.h"
#include "ALSoundEngine/WavAudioFile.h"
#include "Utility/Logging.h"
#include "Utility/Paths.h"

namespace {
// What a code of the effect engine says about the file, in words; empty for
// codes that are no fault of the file (no device, an OpenAL error), which the
// engine has reported in its own lines.
std::string FileFaultOf(int32_t code)
{
    switch (code) {
    case kSoundEngineNoFileAddress: return "no file name";
    case kSoundEngineUnsupportedFormat: return "unsupported sample format";
    case WavAudioFile::kFileNotFoundError: return "missing or not a regular file";
    case WavAudioFile::kEndOfFileError: return "cut short";
    case WavAudioFile::kUnsupportedFileTypeError: return "not a WAV file";
    case WavAudioFile::kInvalidFileError: return "damaged WAV data (a chunk runs past the end or says nothing sane)";
    default: return {};
    }
}
}  // namespace

bool ALSound::Load(const std::string& file)
{
    // Names come from data (the level script names its music), so they may
    // not leave the resource folder.
    std::string path = DataFile(file);
    if (path.empty()) {
        Logging::ConsoleLog(3, "Sound %s: the name leaves the resource folder\n", file.c_str());
        return false;
    }
    int32_t result = SoundEngine_LoadEffect(path.c_str(), &m_effectId);
    if (const std::string fault = FileFaultOf(result); !fault.empty())
        Logging::ConsoleLog(3, "Sound %s: %s\n", path.c_str(), fault.c_str());
    // The engine plays the samples that are there; a header that claims more
    // means a damaged file all the same.
    uint64_t available = 0;
    uint64_t claimed = 0;
    // A part frame at the end (at most 3 bytes) is dropped, not missing.
    if (result == kSoundEngineNoError && SoundEngine_GetEffectDataSizes(m_effectId, available, claimed) &&
        claimed >= available + 4)
        Logging::ConsoleLog(3, "Sound %s: its data chunk claims %llu bytes but holds %llu\n", path.c_str(),
                            static_cast<unsigned long long>(claimed), static_cast<unsigned long long>(available));
    return result == kSoundEngineNoError;
}
