/*
 * Computes the workstation's number from the machine identifier file and the host's address; an
 * unreadable file or a missing address counts as 0.
 */
#include "workstation/mainwindow/WorkstationId.h"

#include <QFile>
#include <QHostAddress>
#include <QHostInfo>

namespace {

QByteArray MachineId() {
    QFile file(QStringLiteral("/etc/machine-id"));
    return file.open(QIODevice::ReadOnly) ? file.readLine().trimmed() : QByteArray();
}

QString FirstIPv4OfHost() {
    // This lookup blocks the calling thread until the resolver answers.
    const QHostInfo host = QHostInfo::fromName(QHostInfo::localHostName());
    for (const QHostAddress &address : host.addresses())
        if (address.protocol() == QAbstractSocket::IPv4Protocol)
            return address.toString();
    return {};
}

} // namespace

quint32 WorkstationIdOf(const QByteArray &machineId, const QString &firstIPv4) {
    bool ok = false;
    quint32 id = machineId.left(8).toUInt(&ok, 16);
    if (!ok)
        id = 0;
    const QHostAddress address(firstIPv4);
    if (address.protocol() == QAbstractSocket::IPv4Protocol)
        id += address.toIPv4Address() & 0xFFu;
    return id;
}

quint32 WorkstationId() { return WorkstationIdOf(MachineId(), FirstIPv4OfHost()); }
