/*
 * Checks which proxy a request takes and when that proxy is given credentials. The first test asks
 * the factory directly with sample settings. The others send real requests from a client through a
 * loopback proxy to a loopback origin, then compare the client's result with what both peers
 * recorded. The proxy is built with the origin's port and one pair of user and password, and a
 * request it refuses ends with 407 without reaching the origin.
 */
#include "platform/http/HttpProxy.h"
#include "platform/http/SwinHttp.h"
#include "tests/platform/http/HttpEventLog.h"
#include "tests/platform/http/TestHttpServer.h"
#include "tests/platform/http/TestProxy.h"

#include <QNetworkProxy>
#include <gtest/gtest.h>

namespace {

TEST(HttpProxyFactory, PicksTheProxyOfTheAddressesKind) {
    const TProxySettings plain{ppHttp, "plain.example", 3128};
    const TProxySettings secure{ppHttps, "secure.example", 3129};
    // In the third row the host loses its spaces and port 0 becomes 8080. In the fourth the host
    // is empty, so port 3128 counts for nothing and the request goes direct.
    struct Case {
        const char *address;
        TProxySettings http, https;
        QNetworkProxy::ProxyType type;
        QString host;
        quint16 port;
    } cases[] = {
        {"http://a.example/x", plain, secure, QNetworkProxy::HttpProxy, "plain.example", 3128},
        {"https://a.example/x", plain, secure, QNetworkProxy::HttpProxy, "secure.example", 3129},
        {"http://a.example/x", {ppHttp, " spaced.example ", 0}, secure, QNetworkProxy::HttpProxy, "spaced.example", 8080},
        {"http://a.example/x", {ppHttp, "", 3128}, secure, QNetworkProxy::NoProxy, "", 0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.address);
        THttpProxyFactory factory;
        factory.SetOptions(THttpProxyOptions{c.http, c.https, {}, {}});
        const QList<QNetworkProxy> proxies = factory.queryProxy(QNetworkProxyQuery(QUrl(c.address)));
        ASSERT_FALSE(proxies.isEmpty());
        EXPECT_EQ(proxies.first().type(), c.type);
        EXPECT_EQ(proxies.first().hostName(), c.host);
        EXPECT_EQ(proxies.first().port(), c.port);
        EXPECT_TRUE(proxies.first().user().isEmpty());
    }
}

class HttpProxyTest : public ::testing::Test {
protected:
    HttpProxyTest() { origin.SetAnswer("/DoCommand", TAnswer{200, "OK"}); }

    // One request through the proxy; the proxy's last request tells what it was given.
    THttpResult Fetch(TSwinHttp &client) {
        THttpEventLog log;
        // The client outlives this log, so every Fetch attaches a new one before it sends.
        log.Attach(client);
        client.Get(QStringLiteral("http://127.0.0.1:%1/DoCommand?cmd=x").arg(origin.Port()));
        EXPECT_TRUE(log.WaitForEnds(1));
        return log.Result;
    }

    QByteArray LastProxyAuthorization() const {
        // "(none)" differs from the empty value that a request without the header gives, so a
        // bypassed proxy can't pass for one that got no credentials.
        return proxy.Requests().isEmpty() ? "(none)" : proxy.Requests().last().Headers.value("proxy-authorization");
    }

    // Members are built in the order of declaration, and the proxy needs the port of a running
    // origin.
    TTestHttpServer origin;
    TTestProxy proxy{origin.Port(), "dispatcher:secret"};
};

// Credentials go to the proxy exactly while the client has them, also after
// they were taken away from a client that had used them; refused ones end the
// request instead of being offered again and again.
TEST_F(HttpProxyTest, AManualProxyGetsCredentialsExactlyWhenTheyAreSet) {
    TSwinHttp client;
    client.Proxy.Http = {ppHttp, "127.0.0.1", proxy.Port()};
    client.Proxy.Https = {ppHttps, "127.0.0.1", proxy.Port()};
    // The steps share one client and depend on their order: the second takes away credentials that
    // the first has used, and the last shows that the refusal in the third doesn't stick.
    struct Step {
        QString user, password;
        int status;
        QByteArray authorization;
    } steps[] = {
        {"dispatcher", "secret", 200, "Basic " + QByteArray("dispatcher:secret").toBase64()},
        {"", "", 407, ""},
        {"dispatcher", "wrong", 407, "Basic " + QByteArray("dispatcher:wrong").toBase64()},
        {"dispatcher", "secret", 200, "Basic " + QByteArray("dispatcher:secret").toBase64()},
    };
    // Expected to go 1, 1, 1, 2 over the steps, since a 407 must leave the origin's list as it
    // was.
    int originRequests = 0;
    for (const Step &step : steps) {
        SCOPED_TRACE(step.user.toStdString());
        client.Proxy.User = step.user;
        client.Proxy.Password = step.password;
        const THttpResult result = Fetch(client);
        EXPECT_EQ(result.StatusCode, step.status);
        EXPECT_EQ(LastProxyAuthorization(), step.authorization);
        if (step.status == 200) {
            EXPECT_EQ(result.Content, "OK");
            ++originRequests;
        }
        EXPECT_EQ(origin.Requests().size(), originRequests);
    }
    EXPECT_EQ(origin.Requests().last().Target, "/DoCommand?cmd=x");
}

// Without a manual proxy the system's configuration decides; here the
// environment names the proxy.
TEST_F(HttpProxyTest, AnAutomaticProxyComesFromTheSystemAndGetsTheCredentials) {
    const QByteArray proxyUrl = "http://127.0.0.1:" + QByteArray::number(proxy.Port());
    qputenv("http_proxy", proxyUrl);
    TSwinHttp client;
    client.Proxy.User = "dispatcher";
    client.Proxy.Password = "secret";
    THttpEventLog log;
    log.Attach(client);
    // Names under .invalid don't resolve, so a 200 shows that the request went through the proxy.
    client.Get(QStringLiteral("http://gateway.invalid:%1/DoCommand?cmd=y").arg(origin.Port()));
    EXPECT_TRUE(log.WaitForEnds(1));
    // The checks before this are EXPECTs, which don't leave the test, so the variable is removed
    // even after a failed wait.
    qunsetenv("http_proxy");
    EXPECT_EQ(log.Result.StatusCode, 200) << log.Result.ErrorText.toStdString();
    EXPECT_EQ(LastProxyAuthorization(), "Basic " + QByteArray("dispatcher:secret").toBase64());
}

} // namespace
