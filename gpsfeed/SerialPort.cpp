/*
 * Opens a serial device for a single reader, puts it into raw 8N1 mode and raises DTR. Open works
 * on a local descriptor and moves it into the member only after the last step, so an early return
 * leaves the port closed. Close lowers DTR first, while there is still a descriptor to do it
 * through.
 */
#include "gpsfeed/SerialPort.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/ioctl.h>
#include <termios.h>

namespace gpsfeed {
namespace {

// Looks for an exact match; a rate that is not in the table, such as 12345, makes Open fail.
bool SpeedFor(int bitRate, speed_t &speed) {
    static constexpr struct {
        int rate;
        speed_t speed;
    } kSpeeds[] = {
        {50, B50},           {75, B75},           {110, B110},         {134, B134},
        {150, B150},         {200, B200},         {300, B300},         {600, B600},
        {1200, B1200},       {1800, B1800},       {2400, B2400},       {4800, B4800},
        {9600, B9600},       {19200, B19200},     {38400, B38400},     {57600, B57600},
        {115200, B115200},   {230400, B230400},   {460800, B460800},   {500000, B500000},
        {576000, B576000},   {921600, B921600},   {1000000, B1000000}, {1152000, B1152000},
        {1500000, B1500000}, {2000000, B2000000}, {2500000, B2500000}, {3000000, B3000000},
        {3500000, B3500000}, {4000000, B4000000},
    };
    for (const auto &entry : kSpeeds) {
        if (entry.rate == bitRate) {
            speed = entry.speed;
            return true;
        }
    }
    return false;
}

bool ApplyLineSettings(int fd, int bitRate) {
    speed_t speed;
    termios settings{};
    if (!SpeedFor(bitRate, speed) || tcgetattr(fd, &settings) != 0) return false;
    cfmakeraw(&settings);
    // Raw mode leaves the stop bits and hardware flow control as the last user set them, so they
    // are cleared by hand.
    settings.c_cflag &= ~(PARENB | CSTOPB | CSIZE | CRTSCTS);
    // CLOCAL ignores the carrier line, which a receiver need not drive.
    settings.c_cflag |= CS8 | CREAD | CLOCAL;
    settings.c_iflag &= ~(IXON | IXOFF | IXANY);
    settings.c_cc[VMIN] = 1;
    settings.c_cc[VTIME] = 0;
    if (cfsetispeed(&settings, speed) != 0 || cfsetospeed(&settings, speed) != 0) return false;
    return tcsetattr(fd, TCSANOW, &settings) == 0;
}

// Pseudo-terminals and some adapters have no modem lines; that is no reason
// to refuse them.
bool SetModemLine(int fd, unsigned long request, int line) {
    return ioctl(fd, request, &line) == 0 || errno == ENOTTY || errno == EINVAL;
}

} // namespace

std::string SerialPort::DevicePath(const std::string &portName) {
    return portName.starts_with('/') ? portName : "/dev/" + portName;
}

bool SerialPort::Open(const std::string &devicePath, int bitRate) {
    Close();
    // O_NONBLOCK keeps the open from waiting for a carrier and later reads from blocking; O_NOCTTY
    // keeps the device from becoming the controlling terminal of the process.
    FileDescriptor fd(::open(devicePath.c_str(), O_RDWR | O_NOCTTY | O_NONBLOCK | O_CLOEXEC));
    if (!fd.IsOpen()) return false;
    // Another reader of the same receiver would steal its sentences.
    if (flock(fd.Get(), LOCK_EX | LOCK_NB) != 0 || ioctl(fd.Get(), TIOCEXCL) != 0) return false;
    if (!ApplyLineSettings(fd.Get(), bitRate)) return false;
    if (!SetModemLine(fd.Get(), TIOCMBIS, TIOCM_DTR) ||
        !SetModemLine(fd.Get(), TIOCMBIC, TIOCM_RTS))
        return false;
    fd_ = std::move(fd);
    return true;
}

void SerialPort::Close() {
    if (!fd_.IsOpen()) return;
    SetModemLine(fd_.Get(), TIOCMBIC, TIOCM_DTR);
    fd_.Reset();
}

} // namespace gpsfeed
