/*
 * Picks the proxy by the address's scheme: https uses the secure settings, other schemes the plain
 * ones. An explicit setting without a host means a direct connection.
 */
#include "platform/http/HttpProxy.h"

namespace {
// The options' own default proxy port, also taken for a port out of range.
constexpr int DefaultProxyPort = 8080;
}

QList<QNetworkProxy> THttpProxyFactory::queryProxy(const QNetworkProxyQuery &query) {
    const bool secure = query.url().scheme().compare(u"https", Qt::CaseInsensitive) == 0;
    const TProxySettings &settings = secure ? m_options.Https : m_options.Http;
    if (settings.Protocol == ppAuto) {
        QList<QNetworkProxy> system = systemProxyForQuery(query);
        if (system.isEmpty())
            system << QNetworkProxy(QNetworkProxy::NoProxy);
        return system;
    }
    if (settings.Host.trimmed().isEmpty())
        return {QNetworkProxy(QNetworkProxy::NoProxy)};
    // Checked before the cast, which would turn 70000 into 4464; here 0 and 70000 both give 8080.
    const int port = settings.Port > 0 && settings.Port <= 0xFFFF ? settings.Port : DefaultProxyPort;
    return {QNetworkProxy(QNetworkProxy::HttpProxy, settings.Host.trimmed(), quint16(port))};
}
