#pragma once

#include <QStringList>

// The machine's serial ports, as the device paths the GPS receiver library opens.
class TSerialPortSource {
public:
    virtual ~TSerialPortSource() = default;
    virtual QStringList PortNames() = 0;
};

// The ports the system reports now, sorted by path.
class TSystemSerialPorts : public TSerialPortSource {
public:
    QStringList PortNames() override;
};
