/*
 * Gives tests a temporary folder, a capture of the log and whole-file reads and writes. The two
 * guard classes take their resource in the constructor, aborting the test binary if that fails,
 * and release it in the destructor.
 */
#include "support/TestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "Utility/Logging.h"

namespace test {

TempDir::TempDir()
{
    std::string base = std::string(FLAK_BINARY_DIR) + "/test-tmp";
    std::filesystem::create_directories(base);
    // mkdtemp overwrites the six X characters in place, so pattern holds the real folder name
    // afterwards.
    std::string pattern = base + "/XXXXXX";
    if (!mkdtemp(pattern.data())) {
        std::perror("mkdtemp");
        std::abort();
    }
    m_path = pattern;
}

TempDir::~TempDir()
{
    // The overload with an error code reports failure without throwing out of the destructor.
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
}

LogCapture::LogCapture() : m_saved(Logging::fp), m_file(std::tmpfile())
{
    if (!m_file) {
        std::perror("tmpfile");
        std::abort();
    }
    Logging::fp = m_file;
}

LogCapture::~LogCapture()
{
    // Restored before the close, so the logger is not left with a closed file.
    Logging::fp = m_saved;
    std::fclose(m_file);
}

std::string LogCapture::Text() const
{
    std::fflush(m_file);
    long end = std::ftell(m_file);
    std::string text(end > 0 ? static_cast<size_t>(end) : 0, '\0');
    std::rewind(m_file);
    size_t got = std::fread(text.data(), 1, text.size(), m_file);
    text.resize(got);
    // Back to the end, so later log lines append and the next ftell measures the full length.
    std::fseek(m_file, 0, SEEK_END);
    return text;
}

bool WriteFile(const std::string& path, const std::string& bytes)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    return static_cast<bool>(out);
}

std::string ReadFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace test
