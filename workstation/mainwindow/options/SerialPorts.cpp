/*
 * Asks Qt again on each call, so a newly plugged device appears next time.
 */
#include "workstation/mainwindow/options/SerialPorts.h"

#include <QSerialPortInfo>

QStringList TSystemSerialPorts::PortNames() {
    QStringList names;
    for (const QSerialPortInfo &port : QSerialPortInfo::availablePorts())
        names << port.systemLocation();
    names.sort();
    return names;
}
