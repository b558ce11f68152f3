#include <cstdio>

#include "Platform/Paths.h"

int main()
{
    std::setvbuf(stdout, nullptr, _IOLBF, 0);
    Platform::SetPlatformPaths();
    return 0;
}
