// Feeds arbitrary bytes to the mission script reader. Every event it keeps
// must be one of the kinds the playing screen handles, and every mission
// must run a while without hanging.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <sstream>
#include <string>

#include "Game/LevelScript.h"
#include "Utility/Logging.h"

namespace {
void CheckKinds(const std::multimap<float, CLevelEvent>& events)
{
    for (const auto& [time, event] : events) {
        if (event.m_type < kSpawnICBM || event.m_type > kWin) {
            std::fprintf(stderr, "an event of kind %d was kept\n", int(event.m_type));
            std::abort();
        }
    }
}
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    Logging::filter = 255;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::istringstream in(std::string(reinterpret_cast<const char*>(data), size));
    LevelScript script = ParseLevelScript(in);
    for (auto& level : script.levels) {
        CheckKinds(level->m_levelEvents);
        level->Init(0.0f);
        for (int frame = 0; frame < 8; ++frame)
            level->Update(2.0f);
        CheckKinds(level->m_eventQueue);
    }
    return 0;
}
