/*
 * Splits the server text at its first slash and builds the gateway address from the host half.
 */
#include "workstation/mainwindow/options/ServerAddress.h"

namespace ServerAddress {

QString ServerHost(const QString &server) {
    const qsizetype slash = server.indexOf(QLatin1Char('/'));
    return slash < 0 ? server : server.left(slash);
}

QString ServerPort(const QString &server) {
    const qsizetype slash = server.indexOf(QLatin1Char('/'));
    // "host/3051" gives "3051"; "host/" gives an empty text, not the default.
    return slash < 0 ? QStringLiteral("3050") : server.mid(slash + 1);
}

QUrl GatewayUrl(const QString &server, int gatewayPort) {
    QUrl url;
    url.setScheme(QStringLiteral("http"));
    url.setHost(ServerHost(server));
    url.setPort(gatewayPort);
    url.setPath(QStringLiteral("/"));
    return url;
}

} // namespace ServerAddress
