#pragma once

#include "gpsfeed/Clock.h"
#include "gpsfeed/GpsFeed.h"
#include "gpsfeed/IOUnit.h"
#include "gpsfeed/SerialPort.h"

#include <functional>
#include <memory>
#include <string>

namespace gpsfeed {

// The port object: the open serial port and the reader thread that reads it.
class TNmea {
public:
    TNmea(std::string portName, TFixCallback callback, int bitRate,
          Clock clock = SteadyMilliseconds);
    ~TNmea() { ClosePort(); }
    TNmea(const TNmea &) = delete;
    TNmea &operator=(const TNmea &) = delete;

    // Opens the port and starts the reader; false leaves everything closed.
    bool OpenPort();
    // Stops the reader, then drops DTR and closes the port.
    void ClosePort();
    bool IsOpen() const { return port_.IsOpen(); }
    bool OnReaderThread() const { return reader_ && reader_->OnReaderThread(); }
    // See TIOUnit::ReadErrors; 0 while closed.
    int ReadErrors() const { return reader_ ? reader_->ReadErrors() : 0; }
    // ClosePort() asked from the fix callback: the port closes, and
    // `afterEnd` runs, on the reader thread once the callback has returned.
    void CloseFromReader(std::function<void()> afterEnd);

private:
    std::string portName_;
    TFixCallback callback_;
    int bitRate_;
    Clock clock_;
    SerialPort port_;
    std::unique_ptr<TIOUnit> reader_;
};

} // namespace gpsfeed
