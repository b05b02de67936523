#pragma once

#include <cerrno>
#include <cstddef>
#include <unistd.h>

// Writes all of `size` bytes, going on after a write cut short or
// interrupted. False when the rest cannot be written; errno then says why
// (ENOSPC for a write that took nothing).
inline bool WriteWhole(int fd, const char *data, std::size_t size) {
    for (std::size_t done = 0; done < size;) {
        const ssize_t written = ::write(fd, data + done, size - done);
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0) {
            if (written == 0)
                errno = ENOSPC;
            return false;
        }
        done += std::size_t(written);
    }
    return true;
}
