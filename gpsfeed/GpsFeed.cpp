#include "gpsfeed/GpsFeed.h"

#include "gpsfeed/Nmeaunit.h"

#include <memory>

namespace {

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

extern "C" void _Destroy(void) { portObject.reset(); }
