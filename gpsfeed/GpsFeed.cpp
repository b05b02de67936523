#include "gpsfeed/GpsFeed.h"

#include "gpsfeed/Nmeaunit.h"

#include <condition_variable>
#include <memory>
#include <mutex>

namespace {

// Port objects whose close was asked from their own fix callback: each ends
// on its reader thread once the callback has returned, and is waited for by
// the next call from any other thread and before the library goes.
class TClosingPorts {
public:
    ~TClosingPorts() { WaitAll(); }

    void Add(std::unique_ptr<gpsfeed::TNmea> port) {
        {
            const std::lock_guard lock(mutex_);
            ++count_;
        }
        gpsfeed::TNmea *closing = port.release();
        closing->CloseFromReader([this, closing] {
            delete closing;
            const std::lock_guard lock(mutex_);
            --count_;
            ended_.notify_all();
        });
    }

    void WaitAll() {
        std::unique_lock lock(mutex_);
        ended_.wait(lock, [this] { return count_ == 0; });
    }

private:
    std::mutex mutex_;
    std::condition_variable ended_;
    int count_ = 0;
};

// Made before the port object, so it goes after it.
TClosingPorts closingPorts;
// The library serves one port at a time.
std::unique_ptr<gpsfeed::TNmea> portObject;

} // namespace

extern "C" int _CreateDLL(TFixCallback callback, const char *port, int bitRate) {
    _Destroy();
    try {
        portObject = std::make_unique<gpsfeed::TNmea>(port ? port : "", callback, bitRate);
        return portObject->OpenPort() ? 0 : 1;
    } catch (...) {
        return 1;
    }
}

extern "C" void _Destroy(void) {
    if (portObject && portObject->OnReaderThread()) {
        // From the fix callback: the reader cannot wait for itself.
        closingPorts.Add(std::move(portObject));
        return;
    }
    portObject.reset();
    // A reader thread would wait for itself.
    if (!gpsfeed::TIOUnit::OnAnyReaderThread())
        closingPorts.WaitAll();
}
