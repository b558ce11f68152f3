#pragma once
// Collects what Logging::ConsoleLog writes while it lives (stdout still gets
// its copy). Use: test::ConsoleCapture log; ...; EXPECT_EQ(log.Text(), "...");
#include <cstdio>
#include <string>

#include "Utility/Logging.h"

namespace test {

class ConsoleCapture
{
public:
    ConsoleCapture();
    ~ConsoleCapture();
    ConsoleCapture(const ConsoleCapture&) = delete;
    ConsoleCapture& operator=(const ConsoleCapture&) = delete;

    // Everything logged since the capture began.
    std::string Text() const;
    bool Contains(const std::string& piece) const { return Text().find(piece) != std::string::npos; }

private:
    FILE* m_file;
    FILE* m_saved;
    uint8_t m_savedFilter;
};

}  // namespace test
