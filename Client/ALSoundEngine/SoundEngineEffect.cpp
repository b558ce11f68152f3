/*
 * Turns sound files into OpenAL buffers and ties them to one source. AttachFilesToSource loads the
 * attack part if it has a path, then the loop, then the decay if it has one, each through
 * LoadFileData. That takes a reading made ahead by SoundFileWarmup or reads the file on the spot,
 * prints what went wrong, picks an OpenAL format and fills a buffer. Error codes travel up
 * unchanged, with a further line printed at most levels, so one failure can show as several lines.
 */
#include "ALSoundEngine/SoundEngineEffect.h"

#include <climits>
#include <cstdio>
#include <memory>
#include <vector>

#include "ALSoundEngine/SoundEngineCodes.h"
#include "ALSoundEngine/SoundFileReading.h"

namespace {
void PrintDecimal(const char* message, int32_t code) { std::printf("%s: %d\n", message, code); }
void PrintHex(const char* message, ALenum code) { std::printf("%s: %x\n", message, static_cast<unsigned>(code)); }

// The lines a reading's failure to open or describe the file prints, as
// opening and asking for each property in turn would; 0 or the code.
int32_t ReportFileInfo(const SoundFileReading& reading)
{
    // The first step that failed decides the code; the later results of the reading are then not
    // looked at.
    int32_t result = reading.openResult;
    if (result != 0) {
        // A file that fails to open prints this line twice, an empty path once; both then get the
        // closing line below.
        if (result != kSoundEngineNoFileAddress)
            PrintDecimal("Error opening file", result);
        PrintDecimal("Error opening file", result);
    } else if ((result = reading.formatResult) != 0) {
        PrintDecimal("Error getting file format", result);
    } else if ((result = reading.byteCountResult) != 0) {
        PrintDecimal("Error getting file data size", result);
    }
    if (result != 0)
        PrintDecimal("Error loading file info", result);
    return result;
}

// 1 or 2 channels of 8-bit samples, or of 16-bit little-endian ones; 0 otherwise.
ALenum ChooseFormat(const WavAudioFile::StreamDescription& format)
{
    if (format.mFormatID != WavAudioFile::kFormatLinearPCM || (format.mFormatFlags & WavAudioFile::kFlagIsFloat))
        return 0;
    // Written as a negated range so that a NaN rate is refused too; the upper bound keeps the
    // later cast to ALsizei in range.
    if (!(format.mSampleRate >= 1.0 && format.mSampleRate <= double(INT_MAX)))
        return 0;
    uint32_t channels = format.mChannelsPerFrame;
    if (channels != 1 && channels != 2)
        return 0;
    // Byte order is not checked here, as it has no meaning for single-byte samples.
    if (format.mBitsPerChannel == 8) {
        if (format.mBytesPerFrame != channels)
            return 0;
        return channels == 1 ? AL_FORMAT_MONO8 : AL_FORMAT_STEREO8;
    }
    if (format.mBitsPerChannel == 16 && !(format.mFormatFlags & WavAudioFile::kFlagIsBigEndian)) {
        // Samples must be packed without padding: 16-bit stereo needs 2 * 2 = 4 bytes a frame, so
        // 16-bit samples held in 4-byte slots (8 a frame) are refused.
        if (format.mBytesPerFrame != channels * 2)
            return 0;
        return channels == 1 ? AL_FORMAT_MONO16 : AL_FORMAT_STEREO16;
    }
    return 0;
}

// Part failures are reported, except an unsupported format, which stays silent.
int32_t ReportPart(const char* message, int32_t result)
{
    // The unsupported format's code is still returned, so the load fails even though nothing is
    // printed here.
    if (result != 0 && result != kSoundEngineUnsupportedFormat)
        PrintDecimal(message, result);
    return result;
}
}  // namespace

SoundEngineEffect::SoundEngineEffect(std::string loopPath, std::string attackPath, std::string decayPath,
                                     bool isLoopingEffect)
    : m_isLoopingEffect(isLoopingEffect)
{
    m_attack.path = std::move(attackPath);
    m_loop.path = std::move(loopPath);
    m_decay.path = std::move(decayPath);
    // Without a current context the name stays 0, which no call accepts.
    alGenSources(1, &m_source);
}

SoundEngineEffect::~SoundEngineEffect()
{
    // A buffer still attached to a source cannot be deleted: the source goes first.
    if (m_source != 0)
        alDeleteSources(1, &m_source);
    for (Part* part : {&m_attack, &m_loop, &m_decay})
        if (part->buffer != 0)
            alDeleteBuffers(1, &part->buffer);
}

int32_t SoundEngineEffect::LoadFileData(Part& part)
{
    // A reading is null when no warm-up holds this path; the file is then read here, on the
    // calling thread. Both ways give the same structure, so the reports below don't depend on
    // where it came from.
    std::unique_ptr<SoundFileReading> reading = SoundFileWarmup::Take(part.path);
    if (!reading)
        reading = std::make_unique<SoundFileReading>(ReadSoundFile(part.path));
    int32_t result = ReportFileInfo(*reading);
    if (result != 0)
        return result;
    if (reading->readResult != 0) {
        PrintDecimal("Error reading file data", reading->readResult);
        return reading->readResult;
    }
    const WavAudioFile::StreamDescription& format = reading->format;
    const std::vector<uint8_t>& data = reading->data;
    const uint32_t size = static_cast<uint32_t>(data.size());

    // Checked before a buffer is generated, so a refused file leaves no OpenAL name behind.
    ALenum alFormat = ChooseFormat(format);
    if (alFormat == 0)
        return kSoundEngineUnsupportedFormat;

    alGetError();
    ALuint buffer = 0;
    alGenBuffers(1, &buffer);
    ALenum error = alGetError();
    if (error != AL_NO_ERROR) {
        PrintHex("Error generating buffer\n", error);
        return error;
    }
    // Stored before it is filled, so the destructor deletes the buffer even when alBufferData
    // fails.
    part.buffer = buffer;

    // alBufferData copies, so the block is freed on return.
    alBufferData(buffer, alFormat, data.data(), static_cast<ALsizei>(size), static_cast<ALsizei>(format.mSampleRate));
    error = alGetError();
    if (error != AL_NO_ERROR) {
        PrintHex("Error attaching data to buffer\n", error);
        return error;
    }
    // Set only after the copy succeeded; a failed part keeps both sizes at 0.
    part.size = size;
    part.claimedSize = reading->claimedBytes;
    return 0;
}

int32_t SoundEngineEffect::AttachFilesToSource()
{
    int32_t result = 0;
    if (!m_attack.path.empty()) {
        // A failed attack part ends the load before the loop file is read.
        result = ReportPart("Error loading attack file info", LoadFileData(m_attack));
        if (result != 0)
            return result;
    }
    result = ReportPart("Error loading looping file info", LoadFileData(m_loop));
    if (result != 0)
        return result;
    if (!m_isLoopingEffect) {
        // Clears older errors, such as one from generating the source, so a failure reported here
        // comes from the attachment.
        alGetError();
        alSourcei(m_source, AL_BUFFER, static_cast<ALint>(m_loop.buffer));
        ALenum error = alGetError();
        if (error != AL_NO_ERROR) {
            PrintHex("Error attaching file data to effect", error);
            return error;
        }
    }
    // A failed decay part makes the whole load fail, although the loop buffer may already be
    // attached.
    if (!m_decay.path.empty())
        result = ReportPart("Error loading decay file info", LoadFileData(m_decay));
    return result;
}

int32_t SoundEngineEffect::Stop(bool doDecay)
{
    alGetError();
    if (doDecay && m_decay.buffer != 0) {
        alSourcei(m_source, AL_LOOPING, AL_FALSE);
        ALenum error = alGetError();
        if (error != AL_NO_ERROR) {
            PrintHex("Error turning off looping", error);
            return error;
        }
        alSourceQueueBuffers(m_source, 1, &m_decay.buffer);
        error = alGetError();
        if (error != AL_NO_ERROR) {
            PrintHex("Error queueing decay file", error);
            return error;
        }
        return 0;
    }
    // Reached when no decay is asked for or there is no decay buffer. An effect made from a loop
    // path alone, as OpenALObject makes them, therefore stops at once whatever doDecay says.
    alSourceStop(m_source);
    ALenum error = alGetError();
    if (error != AL_NO_ERROR) {
        PrintHex("Error stopping source", error);
        return error;
    }
    return 0;
}
