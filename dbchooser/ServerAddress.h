#pragma once

#include <QString>

// Drops the leading zeros of each part of a dotted IPv4 text, which the
// database client would otherwise read as octal: 192.168.001.010 becomes
// 192.168.1.10, an empty part becomes 0. Only a text with exactly three dots
// is touched; within a part everything from its first non-zero character on
// stays, so a host name with three dots and no part starting with "0" is
// left as it is.
QString NormaliseServerAddress(const QString &server);
