#pragma once

#include <csignal>
#include <sys/resource.h>

// While it lives, no file of this process may grow past the limit: a write
// is cut short there, as on a full disk, and that holds for the super-user
// too, where no permission can make a write fail.
class TFileSizeLimit {
public:
    explicit TFileSizeLimit(rlim_t bytes) : previousSignal_(std::signal(SIGXFSZ, SIG_IGN)) {
        getrlimit(RLIMIT_FSIZE, &saved_);
        rlimit limited = saved_;
        limited.rlim_cur = bytes;
        active_ = setrlimit(RLIMIT_FSIZE, &limited) == 0;
    }
    ~TFileSizeLimit() {
        setrlimit(RLIMIT_FSIZE, &saved_);
        std::signal(SIGXFSZ, previousSignal_);
    }
    TFileSizeLimit(const TFileSizeLimit &) = delete;
    TFileSizeLimit &operator=(const TFileSizeLimit &) = delete;

    bool Active() const { return active_; }

private:
    rlimit saved_{};
    void (*previousSignal_)(int);
    bool active_ = false;
};
