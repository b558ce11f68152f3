#pragma once
#include <cstdint>
#include <cstdio>

namespace Logging {
// Messages below this level are dropped.
extern uint8_t filter;
// Optional copy of every message.
extern FILE* fp;

// Formats into a 512-byte buffer (longer messages are cut at 511 characters)
// and writes it verbatim; returns the count written to stdout, -1 if filtered.
int ConsoleLog(uint8_t level, const char* format, ...) __attribute__((format(printf, 2, 3)));
}  // namespace Logging
