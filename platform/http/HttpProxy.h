#pragma once

#include <QNetworkProxyFactory>
#include <QString>

// How a client reaches a web server: through the system's proxy configuration
// (ppAuto) or through an explicit proxy, one for plain and one for secure
// addresses.
enum TProxyProtocol { ppAuto, ppHttp, ppHttps };

struct TProxySettings {
    TProxyProtocol Protocol = ppAuto;
    QString Host;
    int Port = 0;

    bool operator==(const TProxySettings &) const = default;
};

// The proxy options of one client. User and Password answer a proxy that asks
// for credentials, whichever proxy it is; an empty user gives none.
struct THttpProxyOptions {
    TProxySettings Http;   // for http:// addresses
    TProxySettings Https;  // for https:// addresses
    QString User;
    QString Password;

    bool operator==(const THttpProxyOptions &) const = default;
};

// Answers the network manager's proxy question for each address from the
// options; credentials are not part of the answer (see THttpWorker).
class THttpProxyFactory : public QNetworkProxyFactory {
public:
    void SetOptions(const THttpProxyOptions &options) { m_options = options; }
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override;

private:
    THttpProxyOptions m_options;
};
