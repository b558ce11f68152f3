/*
 * Formats printf-style messages and writes them to stdout and, when fp is set, to that file too.
 * On a thread with a live Capture the lines go into a vector instead, and Replay later sends them
 * down the same write path.
 */
#include "Utility/Logging.h"

#include <algorithm>
#include <cstdarg>

namespace Logging {
uint8_t filter = 0;
FILE* fp = nullptr;

namespace {
thread_local std::vector<Line>* t_capture = nullptr;

int Write(const char* text, size_t length)
{
    if (fp)
        std::fwrite(text, 1, length, fp);
    return static_cast<int>(std::fwrite(text, 1, length, stdout));
}
}  // namespace

int ConsoleLog(uint8_t level, const char* format, ...)
{
    // A capturing thread keeps lines below the filter as well, because Replay judges them by the
    // filter in force at that time.
    if (level < filter && !t_capture)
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
    if (t_capture) {
        t_capture->push_back({level, std::string(buffer, length)});
        return static_cast<int>(length);
    }
    return Write(buffer, length);
}

// Remembering the previous target lets captures nest on one thread, provided they end in reverse
// order.
Capture::Capture(std::vector<Line>& into) : m_previous(t_capture) { t_capture = &into; }
Capture::~Capture() { t_capture = m_previous; }

void Replay(const std::vector<Line>& lines)
{
    for (const Line& line : lines)
        if (line.level >= filter)
            Write(line.text.data(), line.text.size());
}
}  // namespace Logging
