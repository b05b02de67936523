#pragma once

#include <QFile>
#include <QString>

#include <atomic>
#include <cerrno>
#include <cstdint>
#include <functional>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/fanotify.h>
#include <unistd.h>

// While it lives, the first opening of the file at `path` waits until
// `meanwhile` has run on a thread of its own: the opener has found the file
// by its name and holds it, whatever `meanwhile` does to the name, as on a
// busy machine an opening may wait between finding a file and reading it.
// Later openings pass at once. Needs the super-user, as the tests here run.
class TOpenGate {
public:
    TOpenGate(const QString &path, std::function<void()> meanwhile)
        : meanwhile_(std::move(meanwhile)),
          watch_(::fanotify_init(FAN_CLASS_CONTENT | FAN_CLOEXEC, O_RDONLY | O_CLOEXEC)),
          stop_(::eventfd(0, EFD_CLOEXEC)) {
        armed_ = watch_ >= 0 && stop_ >= 0 &&
                 ::fanotify_mark(watch_, FAN_MARK_ADD, FAN_OPEN_PERM, AT_FDCWD,
                                 QFile::encodeName(path).constData()) == 0;
        if (armed_)
            keeper_ = std::thread([this] { Keep(); });
    }
    ~TOpenGate() {
        if (keeper_.joinable()) {
            const std::uint64_t one = 1;
            [[maybe_unused]] const ssize_t woken = ::write(stop_, &one, sizeof one); // an eventfd takes it
            keeper_.join();
        }
        // An opening still waiting is let through as the watch closes.
        for (const int fd : {watch_, stop_})
            if (fd >= 0)
                ::close(fd);
    }
    TOpenGate(const TOpenGate &) = delete;
    TOpenGate &operator=(const TOpenGate &) = delete;

    bool Armed() const { return armed_; }
    // Whether an opening has waited for `meanwhile`.
    bool Passed() const { return passed_.load(); }

private:
    void Keep() {
        for (;;) {
            pollfd waits[] = {{watch_, POLLIN, 0}, {stop_, POLLIN, 0}};
            if (::poll(waits, 2, -1) < 0) {
                if (errno == EINTR)
                    continue;
                return;
            }
            if (waits[1].revents != 0)
                return;
            alignas(fanotify_event_metadata) char events[4096];
            ssize_t left = ::read(watch_, events, sizeof events);
            for (auto *event = reinterpret_cast<fanotify_event_metadata *>(events); FAN_EVENT_OK(event, left);
                 event = FAN_EVENT_NEXT(event, left)) {
                if (!passed_.exchange(true))
                    meanwhile_();
                const fanotify_response answer{event->fd, FAN_ALLOW};
                if (::write(watch_, &answer, sizeof answer) != sizeof answer)
                    return;
                ::close(event->fd);
            }
        }
    }

    std::function<void()> meanwhile_;
    int watch_;
    int stop_;
    bool armed_ = false;
    std::atomic<bool> passed_{false};
    std::thread keeper_;
};
