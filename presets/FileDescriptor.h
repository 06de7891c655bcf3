/*
 * Gives one descriptor a single owner that can be moved but not copied: a move goes through
 * release(), which leaves the source at -1, so the emptied object's destructor closes nothing.
 */
#pragma once
// Owns an open POSIX file descriptor and closes it; -1 when nothing is open.

#include <unistd.h>

namespace kinova::presets {

class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.release()) {}
    FileDescriptor& operator=(FileDescriptor&& other) noexcept
    {
        // Without this test, moving an object onto itself would close its own descriptor and leave
        // it at -1.
        if (this != &other) {
            close();
            fd_ = other.release();
        }
        return *this;
    }
    FileDescriptor(const FileDescriptor&) = delete;
    FileDescriptor& operator=(const FileDescriptor&) = delete;
    ~FileDescriptor() { close(); }

    int get() const { return fd_; }
    bool valid() const { return fd_ >= 0; }
    int release()
    {
        const int fd = fd_;
        fd_ = -1;
        return fd;
    }

private:
    void close()
    {
        if (fd_ >= 0) ::close(fd_);
        fd_ = -1;
    }

    int fd_ = -1;
};

}  // namespace kinova::presets
