/*
 * Runs one thread that waits on the port and on a wake descriptor together, cuts what it reads
 * into lines and hands each parsed line to the fix dispatcher. Another thread stops it by writing
 * to the wake descriptor and joining. The reader itself cannot join, so it sets a flag, leaves its
 * loop once the callback has returned, and detaches.
 */
#include "gpsfeed/IOUnit.h"

#include "gpsfeed/RmcParser.h"

#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <system_error>

namespace gpsfeed {
namespace {

constexpr std::size_t kReadSize = 512;
// A receiver that was unplugged keeps failing; retry at this pace, not in a
// busy loop.
constexpr int kErrorPauseMs = 100;

thread_local bool readerThread = false;

} // namespace

TIOUnit::TIOUnit(int portFd, TFixCallback callback, Clock clock)
    : port_(portFd), wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      fixes_(callback, std::move(clock)) {
    if (!wake_.IsOpen()) throw std::system_error(errno, std::generic_category(), "eventfd");
}

TIOUnit::~TIOUnit() { Stop(); }

void TIOUnit::Start() { thread_ = std::thread(&TIOUnit::Execute, this); }

void TIOUnit::Stop() {
    if (!thread_.joinable()) return;
    // Never read back, so the descriptor stays readable and both the main wait and the pause after
    // an error see the stop.
    const std::uint64_t one = 1;
    while (write(wake_.Get(), &one, sizeof one) < 0 && errno == EINTR) {
    }
    thread_.join();
}

void TIOUnit::StopFromReader(std::function<void()> afterEnd) {
    stopping_ = true;
    afterEnd_ = std::move(afterEnd);
}

bool TIOUnit::OnAnyReaderThread() { return readerThread; }

void TIOUnit::Execute() {
    readerThread = true;
    Read();
    if (!afterEnd_) return;
    // Nobody joins this thread: it ends on its own, and what it calls last
    // may free the object it belongs to.
    thread_.detach();
    // Moved to a local first: the call may free this object, and the member with it.
    const std::function<void()> afterEnd = std::move(afterEnd_);
    afterEnd();
}

void TIOUnit::Read() {
    pollfd watched[2] = {{wake_.Get(), POLLIN, 0}, {port_, POLLIN, 0}};
    char buffer[kReadSize];
    while (!stopping_) {
        if (poll(watched, 2, -1) < 0) {
            if (errno != EINTR && !PauseAfterError()) return;
            continue;
        }
        if (watched[0].revents != 0) return;
        const short port = watched[1].revents;
        if (port & POLLIN) {
            const ssize_t count = read(port_, buffer, sizeof buffer);
            if (count > 0) {
                ConsumeBytes(std::string_view(buffer, static_cast<std::size_t>(count)));
                continue;
            }
            if (count < 0 && (errno == EAGAIN || errno == EINTR)) continue;
        }
        // Reached on a hang-up, an end of file or a failed read, which poll would report again at
        // once.
        if (port != 0 && !PauseAfterError()) return;
    }
}

void TIOUnit::ConsumeBytes(std::string_view bytes) {
    lines_.Append(bytes, [this](std::string_view line) {
        // One read can hold several lines; if the callback for one asks for the stop, the rest are
        // dropped here.
        if (!stopping_) fixes_.Accept(ParseRmc(line));
    });
}

bool TIOUnit::PauseAfterError() {
    ++readErrors_;
    pollfd wake{wake_.Get(), POLLIN, 0};
    return poll(&wake, 1, kErrorPauseMs) == 0;
}

} // namespace gpsfeed
