/*
 * Opens a WAV file for streaming and converts its frames on request to 16-bit little-endian stereo
 * at 44.1 kHz. Load admits a file only when Streamable accepts its format, and the later steps
 * lean on that: ReadPackets divides by the frame size and repeats frames a whole number of times
 * without checking again. Nothing of the audio is kept between calls, so the caller tracks its own
 * packet position.
 */
#include "IPhoneSoundEngine/IPhoneSound.h"

#include <algorithm>
#include <vector>

#include "Utility/Logging.h"
#include "Utility/Paths.h"

namespace {
bool Streamable(const WavAudioFile::StreamDescription& format)
{
    using namespace WavAudioFile;
    if (format.mFormatID != kFormatLinearPCM || (format.mFormatFlags & (kFlagIsFloat | kFlagIsBigEndian)))
        return false;
    if (format.mSampleRate != 44100.0 && format.mSampleRate != 22050.0 && format.mSampleRate != 11025.0)
        return false;
    uint32_t channels = format.mChannelsPerFrame;
    uint32_t bits = format.mBitsPerChannel;
    // Frames must be tightly packed, 4 bytes for 16-bit stereo, because ReadPackets finds the
    // right sample directly behind the left one.
    return (channels == 1 || channels == 2) && (bits == 8 || bits == 16) &&
           format.mBytesPerFrame == channels * bits / 8;
}

// Widens 8-bit samples to the 16-bit range: 0 gives -32768, 128 gives 0 and 255 gives 32512.
int16_t Sample(const uint8_t* bytes, uint32_t bits)
{
    // 8-bit samples are unsigned around 128.
    if (bits == 8)
        return int16_t((int(bytes[0]) - 128) * 256);
    return int16_t(uint16_t(bytes[0] | bytes[1] << 8));
}

void Put(uint8_t* out, int16_t sample)
{
    out[0] = uint8_t(uint16_t(sample) & 0xFF);
    out[1] = uint8_t(uint16_t(sample) >> 8);
}
}  // namespace

bool IPhoneSound::Load(const std::string& file)
{
    // Names may come from data, so they never leave the resource folder.
    std::string path = DataFile(file);
    std::unique_ptr<WavAudioFile::File> audioFile;
    if (path.empty() || WavAudioFile::Open(path, audioFile) != 0)
        return false;
    WavAudioFile::StreamDescription format{};
    uint32_t size = sizeof format;
    if (audioFile->GetProperty(WavAudioFile::kDataFormatProperty, size, &format) != 0 || !Streamable(format)) {
        Logging::ConsoleLog(3, "Cannot stream %s: not 8 or 16-bit PCM, mono or stereo, at 44100, 22050 or 11025 Hz\n",
                            file.c_str());
        return false;
    }
    // Members change only after every check has passed, so a failed Load leaves an earlier file
    // and its format in use.
    m_audioFile = std::move(audioFile);
    m_dataFormat = format;
    m_name = file;
    return true;
}

// Exact for the three accepted rates: 44100 / 11025 gives 4. Callers first make sure a file is
// loaded.
uint32_t IPhoneSound::Repeats() const { return uint32_t(44100.0 / m_dataFormat.mSampleRate); }

uint32_t IPhoneSound::PacketsFitting(uint32_t bytes) const
{
    // At 22050 Hz each packet becomes 8 bytes, so 4096 bytes hold 512 packets.
    return m_audioFile ? bytes / (kOutputBytesPerFrame * Repeats()) : 0;
}

uint32_t IPhoneSound::ReadPackets(int64_t packet, uint32_t count, uint8_t* out, uint32_t room, uint32_t& bytes) const
{
    bytes = 0;
    // Without a file the limit is 0, so the return below comes before m_audioFile is used.
    count = std::min(count, PacketsFitting(room));
    if (count == 0 || packet < 0)
        return 0;
    const uint32_t frameBytes = m_dataFormat.mBytesPerFrame;
    std::vector<uint8_t> raw(size_t(count) * frameBytes);
    uint32_t got = uint32_t(raw.size());
    // The end of the data gives a short read with an end-of-file code.
    m_audioFile->ReadBytes(packet * frameBytes, got, raw.data());
    // Rounds down, so an incomplete frame at the end of the data is dropped.
    const uint32_t packets = got / frameBytes;
    const uint32_t bits = m_dataFormat.mBitsPerChannel;
    const uint32_t stereo = m_dataFormat.mChannelsPerFrame == 2;
    const uint32_t repeats = Repeats();
    uint8_t* dst = out;
    for (uint32_t i = 0; i < packets; ++i) {
        const uint8_t* src = raw.data() + size_t(i) * frameBytes;
        int16_t left = Sample(src, bits);
        int16_t right = stereo ? Sample(src + bits / 8, bits) : left;
        // The rate is raised by repeating each frame, with no interpolation.
        for (uint32_t r = 0; r < repeats; ++r, dst += kOutputBytesPerFrame) {
            Put(dst, left);
            Put(dst + 2, right);
        }
    }
    bytes = uint32_t(dst - out);
    return packets;
}
