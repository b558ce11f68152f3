#pragma once
// Installs a random source for the scope that hands out the given values
// first and then goes on with the game's generator, counting every draw.
// One at a time.
//   test::ScriptedRandom random({0, 0});   // the next two draws give 0
//   ... random.Calls() == 2; random.Script({4, 1}); random.ResetCalls();
#include <cstddef>
#include <deque>
#include <vector>

#include "Utility/Random.h"

namespace test {

class ScriptedRandom
{
public:
    explicit ScriptedRandom(std::vector<int> values = {});
    ~ScriptedRandom();
    ScriptedRandom(const ScriptedRandom&) = delete;
    ScriptedRandom& operator=(const ScriptedRandom&) = delete;

    // Appends values to hand out before the generator resumes.
    void Script(const std::vector<int>& values);
    // Scripted values not drawn yet.
    size_t Pending() const { return m_values.size(); }
    int Calls() const { return m_calls; }
    void ResetCalls() { m_calls = 0; }

private:
    static int Draw();

    std::deque<int> m_values;
    int m_calls = 0;
    Random::Source m_previous;
};

}  // namespace test
