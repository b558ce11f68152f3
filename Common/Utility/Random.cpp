#include "Utility/Random.h"

#include <cstdint>

namespace Random {
namespace {

// r[i] = r[i-31] + r[i-3] (mod 2^32) over a ring of 31 words, seeded by the
// minimal-standard generator and run 310 steps before the first output.
class AdditiveGenerator
{
public:
    AdditiveGenerator() { Seed(1); }

    void Seed(unsigned seed)
    {
        // The seed is taken as a signed word, as the C library does.
        int32_t word = static_cast<int32_t>(seed == 0 ? 1u : seed);
        m_ring[0] = static_cast<uint32_t>(word);
        for (int i = 1; i < kSize; ++i) {
            // 16807 * word mod (2^31 - 1) without overflow.
            const int32_t hi = word / 127773;
            const int32_t lo = word % 127773;
            word = 16807 * lo - 2836 * hi;
            if (word < 0)
                word += 2147483647;
            m_ring[i] = static_cast<uint32_t>(word);
        }
        // r[31..33] repeat r[0..2]: the ring already holds them.
        m_index = 34;
        for (int i = 34; i < 344; ++i)
            Step();
    }

    int Next() { return static_cast<int>(Step() >> 1); }

private:
    static constexpr int kSize = 31;

    uint32_t Step()
    {
        uint32_t& slot = m_ring[m_index % kSize];
        slot += m_ring[(m_index - 3) % kSize];
        ++m_index;
        // Keep the index small; both offsets stay correct modulo 31.
        if (m_index >= 31 * 1000)
            m_index -= 31 * 999;
        return slot;
    }

    uint32_t m_ring[kSize] = {};
    unsigned m_index = 0;
};

AdditiveGenerator& Generator()
{
    static AdditiveGenerator generator;
    return generator;
}

Source g_source = &Generate;

}  // namespace

int Next() { return g_source(); }

void Seed(unsigned seed) { Generator().Seed(seed); }

int Generate() { return Generator().Next(); }

Source SetSource(Source source)
{
    Source previous = g_source;
    g_source = source ? source : &Generate;
    return previous;
}
}  // namespace Random
