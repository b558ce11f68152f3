#pragma once
// Shared helpers for the test binaries: temporary folders and guards that
// put process-wide globals back as they were.
#include <cstdio>
#include <string>
#include <utility>

#include "Utility/Factory.h"

namespace test {

// A fresh folder under the build's temporary area, removed with its contents.
class TempDir
{
public:
    TempDir();
    ~TempDir();
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;

    const std::string& Path() const { return m_path; }
    std::string File(const std::string& name) const { return m_path + "/" + name; }

private:
    std::string m_path;
};

// Restores a global's value when the scope ends.
template <typename T>
class ScopedGlobal
{
public:
    explicit ScopedGlobal(T& global) : m_global(global), m_saved(std::move(global)) {}
    ScopedGlobal(T& global, T value) : m_global(global), m_saved(std::move(global)) { m_global = std::move(value); }
    ~ScopedGlobal() { m_global = std::move(m_saved); }
    ScopedGlobal(const ScopedGlobal&) = delete;
    ScopedGlobal& operator=(const ScopedGlobal&) = delete;

private:
    T& m_global;
    T m_saved;
};

// Swaps in an empty g_factory for the test and restores the real one after.
class FactoryGuard
{
public:
    FactoryGuard() : m_saved(std::move(g_factory)) { g_factory = CFactory(); }
    ~FactoryGuard() { g_factory = std::move(m_saved); }

private:
    CFactory m_saved;
};

// Copies every console log line into a temporary file for the test and
// puts the previous log file back after; stdout still gets its copy. Use: test::LogCapture log; ...; log.Text().
class LogCapture
{
public:
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    // Everything logged since the capture began.
    std::string Text() const;
    bool Contains(const std::string& piece) const { return Text().find(piece) != std::string::npos; }

private:
    std::FILE* m_saved;
    std::FILE* m_file;
};

// Writes bytes to a file; false on failure.
bool WriteFile(const std::string& path, const std::string& bytes);
// Reads a whole file; empty when missing.
std::string ReadFile(const std::string& path);

}  // namespace test
