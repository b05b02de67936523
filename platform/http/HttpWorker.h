#pragma once

#include "platform/http/HttpExchange.h"

#include <QHash>
#include <QObject>
#include <memory>

class QFile;

class QAuthenticator;
class QNetworkAccessManager;
class QNetworkProxy;
class QNetworkReply;
class THttpProxyFactory;

// The network side of one client: its network manager and running replies,
// living on the client's own thread. Every call is made on that thread.
class THttpWorker : public QObject {
    Q_OBJECT

public:
    // Body files of requests still running are removed.
    ~THttpWorker() override;

    void Start(const std::shared_ptr<THttpExchange> &exchange, const THttpRequest &request);
    // Stops the request of the exchange; the exchange is cancelled already, so nothing more is reported.
    void Abort(const std::shared_ptr<THttpExchange> &exchange);

private:
    QNetworkAccessManager *Manager();
    void UseProxy(const THttpProxyOptions &proxy);
    void GiveProxyCredentials(const QNetworkProxy &proxy, QAuthenticator *authenticator);
    void ReportBegin(QNetworkReply *reply, bool final);
    void TakeData(QNetworkReply *reply);
    void Finish(QNetworkReply *reply);

    struct Running {
        std::shared_ptr<THttpExchange> Exchange;
        QUrl Url;
        int TimeoutMs = 0;
        int TotalMs = 0;
        qint64 MaxBodyBytes = 0;
        bool Begun = false;
        qint64 Total = -1;
        qint64 Received = 0;
        QByteArray Body;
        std::shared_ptr<QFile> BodyFile; // when the body goes to a file
        QString Refusal;                 // why the answer is refused before its end
    };

    QNetworkAccessManager *m_manager = nullptr; // its replies go with it, unreported
    THttpProxyFactory *m_proxyFactory = nullptr; // owned by the manager
    THttpProxyOptions m_proxy;
    QHash<QNetworkReply *, Running> m_running;
};
