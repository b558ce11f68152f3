#include "Utility/Random.h"

#include <cstdlib>

namespace Random {
namespace {
int CLibraryRand() { return std::rand(); }
Source g_source = &CLibraryRand;
}  // namespace

int Next() { return g_source(); }

Source SetSource(Source source)
{
    Source previous = g_source;
    g_source = source ? source : &CLibraryRand;
    return previous;
}
}  // namespace Random
