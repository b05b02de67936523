#pragma once

#include <cstdio>
#include <exception>
#include <functional>
#include <new>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

// Runs a piece of work in a forked child whose address space may grow by at
// most `bytes` beyond what it maps when it starts, so a reader that lets a
// file decide its allocations fails the test instead of the machine. The
// work returns a small code (0..99) that the parent checks; an allocation
// that fails gives OutOfMemory, any other end of the child Crashed.
// AddressSanitizer reserves terabytes of shadow memory, so under it the
// limit cannot be set and only the outcome is checked.
namespace MemoryBound {

constexpr int OutOfMemory = 100;
constexpr int Crashed = 101;

inline bool LimitApplies() {
#if defined(__SANITIZE_ADDRESS__)
    return false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return false;
#else
    return true;
#endif
#else
    return true;
#endif
}

// The bytes the process maps now (the first field of /proc/self/statm, in pages).
inline rlim_t MappedBytes() {
    unsigned long pages = 0;
    if (FILE *statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%lu", &pages) != 1)
            pages = 0;
        std::fclose(statm);
    }
    return rlim_t(pages) * rlim_t(sysconf(_SC_PAGESIZE));
}

inline int Run(rlim_t bytes, const std::function<int()> &work) {
    std::fflush(nullptr);
    const pid_t child = fork();
    if (child < 0)
        return Crashed;
    if (child == 0) {
        if (LimitApplies()) {
            const rlimit limit{MappedBytes() + bytes, MappedBytes() + bytes};
            if (setrlimit(RLIMIT_AS, &limit) != 0)
                _exit(Crashed);
        }
        int code = Crashed;
        try {
            code = work();
        } catch (const std::bad_alloc &) {
            code = OutOfMemory;
        } catch (...) {
            code = Crashed;
        }
        _exit(code);
    }
    int status = 0;
    while (waitpid(child, &status, 0) < 0) {
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : Crashed;
}

} // namespace MemoryBound
