#pragma once

#include <QByteArray>
#include <QString>

// The number the server link sends to tell this workstation from others:
// the first 32 bits of the machine's identifier plus the last byte of the
// host name's first IPv4 address, wrapping at 32 bits.
quint32 WorkstationId();

// The parts, for tests: the machine identifier's text (hex; 0 when it is not
// hex) and the host's address (nothing added when there is none).
quint32 WorkstationIdOf(const QByteArray &machineId, const QString &firstIPv4);
