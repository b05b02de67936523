#pragma once

#include <QStringList>

// The service's central server, offered as the first choice of the window,
// and the lists of the two fields.
namespace PresetServer {
inline const QString HostName = QStringLiteral("server.tovrinmarob.ru");
inline const QString Address = QStringLiteral("203.0.113.10");
inline const QString DatabaseAlias = QStringLiteral("TovrinMarob");

// The preset server, a second server of the service, this computer and two
// addresses of a local network.
inline const QStringList ServerList = {Address, QStringLiteral("198.51.100.20"), QStringLiteral("127.0.0.1"),
                                       QStringLiteral("192.168.0.10"), QStringLiteral("192.168.1.10")};
inline const QStringList DatabaseList = {DatabaseAlias, QStringLiteral("c:\\Program files\\Tovrin\\Kalvisto\\Quorva.fdb"),
                                         QStringLiteral("d:\\Program files\\Tovrin\\Kalvisto\\Quorva.fdb")};
} // namespace PresetServer
