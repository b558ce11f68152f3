#pragma once
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace Logging {
// Messages below this level are dropped.
extern uint8_t filter;
// Optional copy of every message.
extern FILE* fp;

// Formats into a 512-byte buffer (longer messages are cut at 511 characters)
// and writes it verbatim; returns the count written to stdout, -1 if filtered.
int ConsoleLog(uint8_t level, const char* format, ...) __attribute__((format(printf, 2, 3)));

struct Line
{
    uint8_t level = 0;
    std::string text;  // already formatted and cut
};

// While alive, this thread's messages are kept in `into` instead of being
// written, so work done on a worker thread can show its lines later, where
// doing it in place would have shown them.
class Capture
{
public:
    explicit Capture(std::vector<Line>& into);
    ~Capture();
    Capture(const Capture&) = delete;
    Capture& operator=(const Capture&) = delete;

private:
    std::vector<Line>* m_previous;
};

// Writes kept lines as ConsoleLog would have, the filter applied now.
void Replay(const std::vector<Line>& lines);
}  // namespace Logging
