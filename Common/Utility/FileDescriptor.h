#pragma once
#include <unistd.h>

#include <utility>

// An open file descriptor, closed when it goes; -1 holds nothing.
class FileDescriptor
{
public:
    explicit FileDescriptor(int fd) : m_fd(fd) {}
    ~FileDescriptor()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;

    int Get() const { return m_fd; }
    // Hands the descriptor to a new owner.
    int Release() { return std::exchange(m_fd, -1); }

private:
    int m_fd;
};
