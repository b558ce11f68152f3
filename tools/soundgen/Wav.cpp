/*
 * Builds a complete mono WAV image in memory, low byte first whatever the machine's byte order,
 * then opens the file and writes it in one call.
 */
#include "Wav.h"

#include <cmath>
#include <cstdint>
#include <cstdio>

namespace sound {

namespace {
void Put16(std::string& out, uint32_t v)
{
    out += static_cast<char>(v & 0xFF);
    out += static_cast<char>((v >> 8) & 0xFF);
}

void Put32(std::string& out, uint32_t v)
{
    Put16(out, v & 0xFFFF);
    Put16(out, v >> 16);
}
}  // namespace

bool WriteWav(const std::string& path, const Buffer& samples)
{
    const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
    std::string out;
    out.reserve(44 + dataBytes);
    out += "RIFF";
    // The RIFF size leaves out the first 8 bytes of the file, so 44 - 8 = 36 plus the data.
    Put32(out, 36 + dataBytes);
    out += "WAVE";
    out += "fmt ";
    Put32(out, 16);
    Put16(out, 1);  // PCM
    Put16(out, 1);  // mono
    Put32(out, kRate);
    Put32(out, kRate * 2);
    Put16(out, 2);
    Put16(out, 16);
    out += "data";
    Put32(out, dataBytes);
    for (float s : samples) {
        long v = std::lround(static_cast<double>(s) * 32767.0);
        v = v > 32767 ? 32767 : v < -32768 ? -32768 : v;
        Put16(out, static_cast<uint32_t>(static_cast<uint16_t>(static_cast<int16_t>(v))));
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    if (!file) {
        std::perror(path.c_str());
        return false;
    }
    const bool ok = std::fwrite(out.data(), 1, out.size(), file) == out.size();
    // fclose comes first so that it runs even after a short write; it also reports a failed flush.
    return std::fclose(file) == 0 && ok;
}

}  // namespace sound
