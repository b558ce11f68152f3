#include "Utility/Logging.h"

#include <algorithm>
#include <cstdarg>

namespace Logging {
uint8_t filter = 0;
FILE* fp = nullptr;

int ConsoleLog(uint8_t level, const char* format, ...)
{
    if (level < filter)
        return -1;
    char buffer[512];
    va_list args;
    va_start(args, format);
    int wanted = std::vsnprintf(buffer, sizeof buffer, format, args);
    va_end(args);
    if (wanted < 0)
        return 0;
    // Longer messages are cut to what the buffer holds.
    size_t length = std::min(static_cast<size_t>(wanted), sizeof buffer - 1);
    if (fp)
        std::fwrite(buffer, 1, length, fp);
    return static_cast<int>(std::fwrite(buffer, 1, length, stdout));
}
}  // namespace Logging
