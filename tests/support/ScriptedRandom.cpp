/*
 * Answers the game's random draws from a queue of scripted values. The random source is a plain
 * static function, so it reaches the one live object through g_active; the constructor installs it
 * and keeps the former source, which the destructor puts back.
 */
#include "support/ScriptedRandom.h"

#include <cstdio>
#include <cstdlib>

namespace test {
namespace {
ScriptedRandom* g_active = nullptr;
}

ScriptedRandom::ScriptedRandom(std::vector<int> values) : m_values(values.begin(), values.end())
{
    if (g_active) {
        std::fprintf(stderr, "ScriptedRandom: only one may be active\n");
        std::abort();
    }
    g_active = this;
    m_previous = Random::SetSource(&ScriptedRandom::Draw);
}

ScriptedRandom::~ScriptedRandom()
{
    Random::SetSource(m_previous);
    g_active = nullptr;
}

void ScriptedRandom::Script(const std::vector<int>& values)
{
    m_values.insert(m_values.end(), values.begin(), values.end());
}

int ScriptedRandom::Draw()
{
    ScriptedRandom& self = *g_active;
    ++self.m_calls;
    // Counted already, so Calls() includes the draws the generator answers.
    if (self.m_values.empty())
        return Random::Generate();
    const int value = self.m_values.front();
    self.m_values.pop_front();
    return value;
}

}  // namespace test
