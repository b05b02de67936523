/*
 * Ties the serial port to its reader thread: the port opens before the thread starts and closes
 * after its reading has ended, whichever thread asks for the close.
 */
#include "gpsfeed/Nmeaunit.h"

namespace gpsfeed {

TNmea::TNmea(std::string portName, TFixCallback callback, int bitRate, Clock clock)
    : portName_(std::move(portName)), callback_(callback), bitRate_(bitRate),
      clock_(std::move(clock)) {}

bool TNmea::OpenPort() {
    ClosePort();
    if (portName_.empty() || !port_.Open(SerialPort::DevicePath(portName_), bitRate_))
        return false;
    try {
        reader_ = std::make_unique<TIOUnit>(port_.Fd(), callback_, clock_);
        reader_->Start();
    } catch (...) {
        // Making the wake descriptor or the thread can throw when the port is already open.
        ClosePort();
        return false;
    }
    return true;
}

void TNmea::CloseFromReader(std::function<void()> afterEnd) {
    reader_->StopFromReader([this, afterEnd = std::move(afterEnd)] {
        port_.Close();
        afterEnd();
    });
}

void TNmea::ClosePort() {
    // The reader polls the descriptor, so it ends before the descriptor does.
    reader_.reset();
    port_.Close();
}

} // namespace gpsfeed
