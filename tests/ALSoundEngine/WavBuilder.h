#pragma once
// Writes WAVE files of any tag, channel count, bit depth and chunk order.
#include <cmath>
#include <cstdint>
#include <optional>
#include <string>

namespace wav {

inline std::string U16(uint16_t v, bool bigEndian = false)
{
    char b[2] = {char(v & 0xFF), char(v >> 8)};
    return bigEndian ? std::string{b[1], b[0]} : std::string(b, 2);
}

inline std::string U32(uint32_t v, bool bigEndian = false)
{
    return bigEndian ? U16(uint16_t(v >> 16), true) + U16(uint16_t(v), true)
                     : U16(uint16_t(v)) + U16(uint16_t(v >> 16));
}

struct Format
{
    uint16_t tag = 1;
    uint16_t channels = 1;
    uint32_t rate = 22050;
    uint16_t bits = 16;
    std::optional<uint16_t> blockAlign;  // channels * bits / 8 when unset

    uint16_t Block() const { return blockAlign.value_or(uint16_t(channels * ((bits + 7) / 8))); }
};

// The 16-byte fmt payload.
inline std::string Fmt(const Format& f, bool bigEndian = false)
{
    return U16(f.tag, bigEndian) + U16(f.channels, bigEndian) + U32(f.rate, bigEndian) +
           U32(f.rate * f.Block(), bigEndian) + U16(f.Block(), bigEndian) + U16(f.bits, bigEndian);
}

// The 40-byte extensible fmt payload with the sub-format GUID of subTag.
inline std::string ExtensibleFmt(Format f, uint16_t subTag)
{
    f.tag = 0xFFFE;
    return Fmt(f) + U16(22) + U16(f.bits) + U32(f.channels == 2 ? 3 : 4) + U32(subTag) + U16(0) + U16(0x0010) +
           std::string("\x80\x00\x00\xAA\x00\x38\x9B\x71", 8);
}

// A chunk whose size field is declared (the payload's size when unset),
// padded to an even length when the whole payload is there.
inline std::string Chunk(const std::string& id, const std::string& payload, std::optional<uint32_t> declared = {},
                         bool bigEndian = false)
{
    uint32_t size = declared.value_or(uint32_t(payload.size()));
    std::string out = id.substr(0, 4) + U32(size, bigEndian) + payload;
    if (size == payload.size() && payload.size() % 2 == 1)
        out += '\0';
    return out;
}

inline std::string Riff(const std::string& chunks, bool rifx = false)
{
    return std::string(rifx ? "RIFX" : "RIFF") + U32(uint32_t(4 + chunks.size()), rifx) + "WAVE" + chunks;
}

inline std::string Simple(const Format& f, const std::string& data, bool rifx = false)
{
    return Riff(Chunk("fmt ", Fmt(f, rifx), {}, rifx) + Chunk("data", data, {}, rifx), rifx);
}

// count bytes of a recognisable ramp.
inline std::string Bytes(size_t count)
{
    std::string out(count, '\0');
    for (size_t i = 0; i < count; ++i)
        out[i] = char(i * 7);
    return out;
}

// Mono 16-bit samples of a sine tone.
inline std::string Tone(uint32_t rate, double hertz, double amplitude, double seconds)
{
    std::string out;
    size_t frames = size_t(rate * seconds);
    for (size_t i = 0; i < frames; ++i)
        out += U16(uint16_t(int16_t(std::lround(amplitude * std::sin(2.0 * M_PI * hertz * double(i) / rate)))));
    return out;
}

inline std::string ToneFile(double seconds = 0.25)
{
    Format f;
    f.rate = 44100;
    return Simple(f, Tone(44100, 440.0, 12000.0, seconds));
}

}  // namespace wav
