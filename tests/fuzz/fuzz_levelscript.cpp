#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string>

#include "Game/LevelScript.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    LevelScript script = ParseLevelScript(in);
    // Run every mission briefly: a damaged script must never hang or crash it.
    for (auto& level : script.levels) {
        level->Init(0.0f);
        for (int frame = 0; frame < 8; ++frame)
            level->Update(2.0f);
    }
    return 0;
}
