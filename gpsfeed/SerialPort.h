#pragma once

#include "gpsfeed/FileDescriptor.h"

#include <string>

namespace gpsfeed {

// A serial device opened for exclusive use at a bit rate, 8N1, without flow
// control, with DTR raised while it is open.
class SerialPort {
public:
    ~SerialPort() { Close(); }

    // "/dev/ttyUSB0" is taken as it stands; a bare name such as "ttyS0" is
    // looked up under /dev.
    static std::string DevicePath(const std::string &portName);

    // False when the device is missing, held by another program, not a
    // terminal, or refuses the settings; nothing stays open then.
    bool Open(const std::string &devicePath, int bitRate);
    // Drops DTR and closes the device.
    void Close();

    bool IsOpen() const { return fd_.IsOpen(); }
    int Fd() const { return fd_.Get(); }

private:
    FileDescriptor fd_;
};

} // namespace gpsfeed
