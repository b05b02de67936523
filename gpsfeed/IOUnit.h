#pragma once

#include "gpsfeed/Clock.h"
#include "gpsfeed/FileDescriptor.h"
#include "gpsfeed/FixDispatcher.h"
#include "gpsfeed/GpsFeed.h"
#include "gpsfeed/LineCutter.h"

#include <atomic>
#include <functional>
#include <thread>

namespace gpsfeed {

// The reader thread: reads the open port, cuts the stream into lines, parses
// the RMC sentences and hands fixes to the host's callback.
class TIOUnit {
public:
    // The port stays owned by the caller and must outlive the reader.
    TIOUnit(int portFd, TFixCallback callback, Clock clock);
    ~TIOUnit();
    TIOUnit(const TIOUnit &) = delete;
    TIOUnit &operator=(const TIOUnit &) = delete;

    void Start();
    // Wakes the thread and waits for its end; a callback in progress is
    // finished first. Harmless when the thread is not running.
    void Stop();
    bool OnReaderThread() const { return std::this_thread::get_id() == thread_.get_id(); }
    static bool OnAnyReaderThread();
    // How often reading the port failed since the start; a receiver that
    // went away keeps failing, at the pace of the pause after each failure.
    int ReadErrors() const { return readErrors_; }
    // Stop() for the reader thread itself (a callback asked for the stop),
    // which cannot wait for its own end: no fix is delivered any more, and
    // once the callback has returned the thread lets itself go and calls
    // `afterEnd` as its very last step; that may destroy this object.
    void StopFromReader(std::function<void()> afterEnd);

private:
    void Execute();
    void Read();
    void ConsumeBytes(std::string_view bytes);
    // After a read error: false when the stop came during the pause.
    bool PauseAfterError();

    int port_;
    FileDescriptor wake_;
    LineCutter lines_;
    FixDispatcher fixes_;
    std::thread thread_;
    std::atomic<int> readErrors_{0};
    // Touched on the reader thread only.
    bool stopping_ = false;
    std::function<void()> afterEnd_;
};

} // namespace gpsfeed
