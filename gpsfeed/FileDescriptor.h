/*
 * Wraps a descriptor in a move-only type where a negative number means none is held.
 */
#pragma once

#include <unistd.h>

#include <utility>

namespace gpsfeed {

// Owns one file descriptor and closes it when dropped.
class FileDescriptor {
public:
    FileDescriptor() = default;
    explicit FileDescriptor(int fd) : fd_(fd) {}
    FileDescriptor(FileDescriptor &&other) noexcept : fd_(std::exchange(other.fd_, -1)) {}
    FileDescriptor &operator=(FileDescriptor &&other) noexcept {
        // The source is emptied first, so two objects never close the same descriptor.
        if (this != &other) Reset(std::exchange(other.fd_, -1));
        return *this;
    }
    ~FileDescriptor() { Reset(); }

    int Get() const { return fd_; }
    bool IsOpen() const { return fd_ >= 0; }
    // Closes the old descriptor before storing fd, so fd must not be the one already held.
    void Reset(int fd = -1) {
        if (fd_ >= 0) ::close(fd_);
        fd_ = fd;
    }

private:
    int fd_ = -1;
};

} // namespace gpsfeed
