/*
 * Points Logging::fp at a temporary file with the filter at 0, and puts both back at the end, so
 * nested captures must end in reverse order.
 */
#include "support/ConsoleCapture.h"

#include <cstdlib>

namespace test {

ConsoleCapture::ConsoleCapture() : m_file(std::tmpfile()), m_saved(Logging::fp), m_savedFilter(Logging::filter)
{
    if (!m_file) {
        std::perror("tmpfile");
        std::abort();
    }
    Logging::fp = m_file;
    Logging::filter = 0;
}

ConsoleCapture::~ConsoleCapture()
{
    Logging::fp = m_saved;
    Logging::filter = m_savedFilter;
    std::fclose(m_file);
}

std::string ConsoleCapture::Text() const
{
    std::fflush(m_file);
    long end = std::ftell(m_file);
    std::string text(end > 0 ? static_cast<size_t>(end) : 0, '\0');
    std::rewind(m_file);
    size_t got = std::fread(text.data(), 1, text.size(), m_file);
    text.resize(got);
    // Back to the end, so the next log line is appended and the next ftell again gives the full
    // length.
    std::fseek(m_file, 0, SEEK_END);
    return text;
}

}  // namespace test
