#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "ALSoundEngine/WavAudioFile.h"
#include "SoundEngine/Sound.h"

// A sound streamed from its open file. Reads convert the file's frames to
// the queues' 16-bit stereo at 44.1 kHz.
class IPhoneSound : public CSound
{
public:
    static constexpr uint32_t kOutputBytesPerFrame = 4;

    // Linear PCM, 8-bit or 16-bit little-endian, mono or stereo, at 44100,
    // 22050 or 11025 Hz; anything else is refused with one line. A missing
    // file is refused silently.
    bool Load(const std::string& file) override;

    // Packets (file frames) whose converted form fits in bytes.
    uint32_t PacketsFitting(uint32_t bytes) const;
    // Reads up to count packets from packet on, converted into out, which
    // has room for PacketsFitting(room) of them; gives the packets read and
    // sets bytes to the size written. Safe from several threads at once.
    uint32_t ReadPackets(int64_t packet, uint32_t count, uint8_t* out, uint32_t room, uint32_t& bytes) const;

    std::unique_ptr<WavAudioFile::File> m_audioFile;
    WavAudioFile::StreamDescription m_dataFormat{};

private:
    // Output frames per file frame: 1, 2 or 4.
    uint32_t Repeats() const;
};
