#pragma once

#include <QString>
#include <QUrl>

// The monitoring server's address as the database connection names it: its
// server part is a host, optionally followed by "/" and the database port
// ("host/3051"). The live link and the command gateway reach that host.
namespace ServerAddress {

// The server part up to its first "/"; the whole text without one.
QString ServerHost(const QString &server);
// The part after the first "/"; "3050" without one.
QString ServerPort(const QString &server);
// http://<host>:<gateway port>/
QUrl GatewayUrl(const QString &server, int gatewayPort);

} // namespace ServerAddress
