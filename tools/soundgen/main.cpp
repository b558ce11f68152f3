// Writes the game's sounds into a folder:
//   soundgen <out dir>
#include <cstdio>
#include <string>

#include "Sounds.h"
#include "Wav.h"

namespace {
// make is a plain function pointer, so a sound is synthesised only when main reaches its entry.
struct Entry
{
    const char* file;
    sound::Buffer (*make)();
};

const Entry kSounds[] = {
    {"flakwatch.wav", sound::AirRaidSiren},
    {"aaguncut.wav", sound::GunLoop},
    {"buttonpress.wav", sound::ButtonPress},
    {"buttonrelease.wav", sound::ButtonRelease},
    {"dive.wav", sound::Dive},
    {"Explosion_Small_02.wav", sound::SmallExplosion},
    {"Explosion_Short_02.wav", sound::HeavyBoom},
    {"bomb2.wav", sound::BombWhistle},
    {"TypewriterLong.wav", sound::Typewriter},
    {"WarSounds22Mono.wav", sound::MarchLoop},
};
}  // namespace

// Returns 2 for a wrong argument count, 1 at the first file that cannot be written, leaving those
// already written in place, and 0 when all succeed. The folder must exist, since fopen does not
// create one.
int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: soundgen <out dir>\n");
        return 2;
    }
    const std::string out = argv[1];
    for (const Entry& entry : kSounds) {
        if (!sound::WriteWav(out + "/" + entry.file, entry.make())) {
            std::fprintf(stderr, "soundgen: %s failed\n", entry.file);
            return 1;
        }
    }
    return 0;
}
