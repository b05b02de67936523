/*
 * Drives the HTTP client against a scripted loopback server and checks what its owner sees:
 * events, their order and thread, the result, and silence after a reset, a cancel or a
 * destruction. A test sets an answer for a path, starts a request and turns the event loop until
 * the log or the server shows the awaited state. The server's lists and counters tell what really
 * went over the wire. With InThread false, Get blocks until the request has ended; otherwise it
 * returns first and the handlers run from the event loop.
 */
#include "platform/http/SwinHttp.h"
#include "tests/platform/http/HttpEventLog.h"
#include "tests/platform/http/TestHttpServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTcpServer>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <thread>

namespace {

class SwinHttpTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The system proxy of the machine running the tests must not take loopback requests elsewhere.
        for (const char *name : {"http_proxy", "https_proxy", "all_proxy", "HTTP_PROXY", "HTTPS_PROXY", "ALL_PROXY"})
            qunsetenv(name);
        server.SetAnswer("/ok", TAnswer{200, "OK"});
    }

    TTestHttpServer server;
};

// Lets the system choose a free port and closes it again, so that a connection to the address is
// refused.
QString ClosedPortUrl() {
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    const quint16 port = probe.serverPort();
    probe.close();
    return QStringLiteral("http://127.0.0.1:%1/ok").arg(port);
}

TEST_F(SwinHttpTest, SendsTheHeaderLinesAndTheAgent) {
    TSwinHttp client;
    // The first two lines must go out unchanged. The User-Agent line has to give way to Agent, the
    // X-Split line holds a line break that would smuggle in a second header and must vanish whole,
    // and the last line has no colon and must not spoil the request.
    client.RequestHeaders = {"Accept-Language: ru-ru,ru;q=0.8,en-us;q=0.5,en;q=0.3",
                             "Accept-Charset: windows-1251,utf-8;q=0.7,*;q=0.7",
                             "User-Agent: From a header line",
                             "X-Split: a\r\nInjected: b",
                             "a line without a name"};
    client.Agent = "Mozilla/5.0 (Windows NT 5.1; rv:43.0) Gecko/20100101 Firefox/43.0";
    THttpEventLog log;
    log.Attach(client);
    client.Get(server.Url("/ok?cmd=A_1_KLOB_1_"));
    ASSERT_TRUE(log.WaitForEnds(1));

    ASSERT_EQ(server.Requests().size(), 1);
    const TRecordedRequest request = server.Requests().first();
    EXPECT_EQ(request.Method, "GET");
    EXPECT_EQ(request.Target, "/ok?cmd=A_1_KLOB_1_");
    EXPECT_EQ(request.Headers.value("accept-language"), "ru-ru,ru;q=0.8,en-us;q=0.5,en;q=0.3");
    EXPECT_EQ(request.Headers.value("accept-charset"), "windows-1251,utf-8;q=0.7,*;q=0.7");
    EXPECT_EQ(request.Headers.value("user-agent"), client.Agent.toLatin1());
    EXPECT_FALSE(request.Headers.contains("x-split"));
    EXPECT_FALSE(request.Headers.contains("injected"));
    EXPECT_EQ(log.Result.StatusCode, 200);
}

TEST_F(SwinHttpTest, EventsRunInOrderOnTheOwnersThread) {
    // 1 << 20 is 1,048,576 bytes, large enough that the body may arrive in several pieces.
    const QByteArray body(1 << 20, 'x');
    server.SetAnswer("/big", TAnswer{200, body});
    TSwinHttp client;
    THttpEventLog log;
    log.Attach(client);
    client.Get(server.Url("/big"));
    ASSERT_TRUE(log.WaitForEnds(1));

    ASSERT_GE(log.Events.size(), 3);
    EXPECT_EQ(log.Events.first(), "begin");
    EXPECT_EQ(log.Events.last(), "end");
    EXPECT_EQ(log.Events.count("begin"), 1);
    // With one begin in front and one end at the back, the rest must all be work: of 10 events, 8.
    EXPECT_EQ(log.Events.count("work"), log.Events.size() - 2);
    EXPECT_EQ(log.BeginTotal, body.size());
    // Each work event carries the running total and not the size of its piece, so the numbers
    // never fall and the last one is the size of the body.
    EXPECT_TRUE(std::is_sorted(log.Received.begin(), log.Received.end()));
    EXPECT_EQ(log.Received.last(), body.size());
    // Wherever the transfer itself runs, the handlers must run in the main thread, where this
    // client lives.
    for (QThread *thread : log.Threads)
        EXPECT_EQ(thread, QCoreApplication::instance()->thread());
    EXPECT_EQ(log.Result.StatusCode, 200);
    EXPECT_EQ(client.ContentSize(), body.size());
    EXPECT_EQ(client.Content(), body);
}

// The gateway's success is an answer of exactly two bytes: a compressed answer
// must reach the caller decoded, even when the caller asks for deflate itself.
TEST_F(SwinHttpTest, ATwoByteAnswerStaysTwoBytes) {
    // The final true allows the server to compress, which it does only for a request that accepts
    // deflate.
    server.SetAnswer("/DoCommand", TAnswer{200, "OK", TAnswer::Send::Whole, true});
    TSwinHttp client;
    client.RequestHeaders = {"Accept-Encoding: deflate"};
    THttpEventLog log;
    log.Attach(client);
    client.Get(server.Url("/DoCommand?cmd=x"));
    ASSERT_TRUE(log.WaitForEnds(1));

    EXPECT_EQ(server.CompressedAnswers(), 1);
    // Qt decodes an answer by itself only while it sets Accept-Encoding itself, so the caller's
    // line must not go out as given. The count of one above proves that deflate was still offered,
    // and that "OK" really came through the decoder.
    EXPECT_NE(server.Requests().first().Headers.value("accept-encoding"), "deflate");
    EXPECT_EQ(log.Result.Content, "OK");
    EXPECT_EQ(client.ContentSize(), 2);
}

TEST_F(SwinHttpTest, StatusAndBodyOfAnErrorAnswerArrive) {
    TSwinHttp client;
    THttpEventLog log;
    log.Attach(client);
    client.Get(server.Url("/missing"));
    ASSERT_TRUE(log.WaitForEnds(1));
    EXPECT_EQ(log.Result.StatusCode, 404);
    EXPECT_EQ(log.Result.Content, "not here");
    // A 404 is an answer like another: the error text is kept for requests that got none.
    EXPECT_TRUE(log.Result.ErrorText.isEmpty());
}

TEST_F(SwinHttpTest, AResetRequestNeverEnds) {
    server.SetAnswer("/held", TAnswer{200, "late", TAnswer::Send::Nothing});
    TSwinHttp client;
    THttpEventLog log;
    log.Attach(client);
    client.Get(server.Url("/held"));
    // Without this wait the reset could come before the request is sent, and the server would have
    // no connection to see closed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.Requests().size() == 1; }, 20000));
    client.Reset();
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.Disconnections() == 1; }, 20000));

    client.Get(server.Url("/ok"));
    ASSERT_TRUE(log.WaitForEnds(1));
    // Gives an end of the reset request that is still queued the chance to run, so that it would
    // be counted below.
    QCoreApplication::processEvents();
    EXPECT_EQ(log.Ends(), 1);
    EXPECT_EQ(log.Result.Content, "OK");
}

// A shared client: a user cancels its own request, and another's runs on.
TEST_F(SwinHttpTest, ACancelledRequestNeverEndsAndTheOthersDo) {
    server.SetAnswer("/held", TAnswer{200, "late", TAnswer::Send::Nothing});
    TSwinHttp client;
    QStringList ended;
    const auto send = [&](const QString &path) {
        // The path is captured by value because each send replaces OnWorkEnd while earlier
        // requests are still running; each must report under its own path.
        client.OnWorkEnd = [&ended, path](TSwinHttp *sender) { ended << path + u':' + sender->Content(); };
        return client.Get(server.Url(path));
    };
    const TSwinHttp::TRequestId held = send(QStringLiteral("/held"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.Requests().size() == 1; }, 20000));
    send(QStringLiteral("/ok"));
    // Two requests for the same path still get different ids, or Cancel couldn't tell them apart.
    EXPECT_NE(held, send(QStringLiteral("/ok")));
    client.Cancel(held);
    // Three were started and one is cancelled. The event loop hasn't turned since the last two
    // were sent, so neither can have reported its end yet.
    EXPECT_EQ(client.RunningRequests(), 2);
    ASSERT_TRUE(QTest::qWaitFor([&] { return ended.size() == 2; }, 20000));
    EXPECT_EQ(ended, (QStringList{"/ok:OK", "/ok:OK"}));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.Disconnections() >= 1; }, 20000)) << "the held one is dropped";
    client.Cancel(held); // nothing left to stop
    EXPECT_EQ(client.RunningRequests(), 0);
}

// A dialog closed during a download resets the client from a progress handler.
TEST_F(SwinHttpTest, AResetFromAProgressHandlerStopsTheDownload) {
    // Part announces 1,048,576 bytes and sends half of them, so the download can't be complete
    // when the handler resets it.
    server.SetAnswer("/installer", TAnswer{200, QByteArray(1 << 20, 'i'), TAnswer::Send::Part});
    TSwinHttp client;
    THttpEventLog log;
    log.Attach(client);
    // Has to follow Attach, whose own OnWork it replaces.
    client.OnWork = [&log](TSwinHttp *sender, qint64, qint64) {
        log.Events << "work";
        sender->Reset();
    };
    client.Get(server.Url("/installer"));
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.Disconnections() == 1; }, 20000));
    QCoreApplication::processEvents();
    // A single work event, although more data may have been on its way when Reset was called, and
    // no end.
    EXPECT_EQ(log.Events, QStringList({"begin", "work"}));
}

TEST_F(SwinHttpTest, AClientDestroyedDuringARequestReportsNothing) {
    server.SetAnswer("/held", TAnswer{200, "late", TAnswer::Send::Nothing});
    THttpEventLog log;
    {
        // The inner scope destroys the client while its request is held; the log outlives it and
        // would catch a late event.
        TSwinHttp client;
        log.Attach(client);
        client.Get(server.Url("/held"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return server.Requests().size() == 1; }, 20000));
    }
    ASSERT_TRUE(QTest::qWaitFor([&] { return server.Disconnections() == 1; }, 20000));
    QCoreApplication::processEvents();
    // There isn't even a begin, since the server never sent a head.
    EXPECT_TRUE(log.Events.isEmpty());
}

// Requests that get no answer end without a status and say why; only web
// addresses are fetched.
TEST_F(SwinHttpTest, ARequestWithoutAnswerEndsWithItsReason) {
    // The first address is refused by the network, and the other three aren't http or https
    // addresses. All four must end in the same way, with no begin or work before the end.
    for (const QString &address : {ClosedPortUrl(), QStringLiteral("file:///etc/hostname"),
                                   QStringLiteral("ftp://127.0.0.1/x"), QStringLiteral("not an address")}) {
        SCOPED_TRACE(address.toStdString());
        TSwinHttp client;
        THttpEventLog log;
        log.Attach(client);
        client.Get(address);
        ASSERT_TRUE(log.WaitForEnds(1));
        EXPECT_EQ(log.Events, QStringList({"end"}));
        EXPECT_EQ(log.Result.StatusCode, 0);
        EXPECT_TRUE(log.Result.Content.isEmpty());
        EXPECT_FALSE(log.Result.ErrorText.isEmpty());
    }
}

TEST_F(SwinHttpTest, BlockingGetReturnsTheAnswerInTheCallingThread) {
    server.SetAnswer("/reverse", TAnswer{200, "<reversegeocode/>"});
    auto fetch = [this](QThread *&handlerThread) {
        TSwinHttp client;
        // In this mode the request is over when Get returns, so Result can be read on the next
        // line without an event loop in the caller.
        client.InThread = false;
        client.OnWorkEnd = [&handlerThread](TSwinHttp *) { handlerThread = QThread::currentThread(); };
        client.Get(server.Url("/reverse?lat=55.100000"));
        return client.Result();
    };

    QThread *handlerThread = nullptr;
    THttpResult result = fetch(handlerThread);
    EXPECT_EQ(result.Content, "<reversegeocode/>");
    EXPECT_EQ(handlerThread, QThread::currentThread());

    QThread *callingThread = nullptr;
    // The same call from a thread that Qt didn't start and that runs no event loop of its own. The
    // join makes the results visible here, and the two thread pointers are then compared only as
    // addresses.
    std::thread([&] {
        callingThread = QThread::currentThread();
        result = fetch(handlerThread);
    }).join();
    EXPECT_EQ(result.Content, "<reversegeocode/>");
    EXPECT_EQ(result.StatusCode, 200);
    EXPECT_EQ(handlerThread, callingThread);
}

TEST_F(SwinHttpTest, BlockingGetGivesUpAtItsTimeOut) {
    server.SetAnswer("/slow", TAnswer{200, "too late", TAnswer::Send::Nothing});
    TSwinHttp client;
    client.InThread = false;
    client.TimeoutMs = 300;
    THttpEventLog log;
    log.Attach(client);

    // Silent decides how a blocking failure is reported: while it is true the reason stays in
    // ErrorText, and once it is false Get throws EHttpError.
    client.Silent = true;
    QElapsedTimer clock;
    clock.start();
    client.Get(server.Url("/slow"));
    EXPECT_GE(clock.elapsed(), 250); // the network layer's timers may fire a little early
    EXPECT_EQ(log.Events, QStringList({"end"}));
    EXPECT_EQ(client.StatusCode(), 0);
    EXPECT_FALSE(client.ErrorText().isEmpty());

    client.Silent = false;
    EXPECT_THROW(client.Get(server.Url("/slow")), EHttpError);
    // The handler ran for the request that threw as well, so the count went from one to two.
    EXPECT_EQ(log.Ends(), 2);
    // Giving up also closes the connection, once for each of the two requests.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.Disconnections() == 2; }, 20000));
}

// Requests of different users share one client: whichever ends first, each
// answer reaches the handler its own request was started with.
TEST_F(SwinHttpTest, EachAnswerReachesTheHandlerItsRequestWasStartedWith) {
    // The last value delays the answer by 200 ms, so the failed request normally overtakes it.
    server.SetAnswer("/late", TAnswer{200, "late", TAnswer::Send::Whole, false, 200});
    server.SetAnswer("/failed", TAnswer{500, "failed"});
    // Both orders are tried, because a client that always used its newest or its oldest handler
    // could look right in one of them.
    for (const bool slowFirst : {true, false}) {
        SCOPED_TRACE(slowFirst ? "the slow request first" : "the slow request last");
        TSwinHttp client;
        QStringList answers;
        auto send = [&](const QString &name, const QString &path) {
            client.OnWorkEnd = [&answers, name](TSwinHttp *sender) {
                answers << name + u':' + QString::number(sender->StatusCode()) + u':'
                               + QString::fromLatin1(sender->Content());
            };
            client.Get(server.Url(path));
        };
        send(QStringLiteral("first"), slowFirst ? QStringLiteral("/late") : QStringLiteral("/failed"));
        send(QStringLiteral("second"), slowFirst ? QStringLiteral("/failed") : QStringLiteral("/late"));
        ASSERT_TRUE(QTest::qWaitFor([&] { return answers.size() == 2; }, 20000));
        // The order of arrival depends on the delay; only the pairing of name and answer is under
        // test.
        answers.sort();
        EXPECT_EQ(answers, QStringList({slowFirst ? "first:200:late" : "first:500:failed",
                                        slowFirst ? "second:500:failed" : "second:200:late"}));
    }
}

// A body that stops coming until the time-out, or that goes past the
// request's limit, is no answer: nothing of it is handed on as if it were.
TEST_F(SwinHttpTest, ACutOrOverlongBodyEndsWithoutAnAnswer) {
    server.SetAnswer("/cut", TAnswer{200, QByteArray(64 * 1024, 'c'), TAnswer::Send::Part});
    server.SetAnswer("/endless", TAnswer{200, {}, TAnswer::Send::Endless});
    server.SetAnswer("/long", TAnswer{200, QByteArray(300 * 1024, 'l')});
    struct Case {
        const char *path;
        int timeoutMs;
        qint64 maxBytes;
        bool blocking;
    };
    // "/cut" sends 32,768 of 65,536 bytes and then stalls until 300 ms are over. The other paths
    // have 30 seconds, so there it is the limit of 262,144 bytes that ends the request: "/endless"
    // runs past it, and "/long" announces 307,200 bytes.
    const Case cases[] = {{"/cut", 300, TSwinHttp::DefaultMaxBodyBytes, false},
                          {"/cut", 300, TSwinHttp::DefaultMaxBodyBytes, true},
                          {"/endless", 30000, 256 * 1024, false},
                          {"/endless", 30000, 256 * 1024, true},
                          {"/long", 30000, 256 * 1024, false}};
    for (const Case &c : cases) {
        SCOPED_TRACE(std::string(c.path) + (c.blocking ? " blocking" : " in thread"));
        TSwinHttp client;
        client.TimeoutMs = c.timeoutMs;
        client.MaxBodyBytes = c.maxBytes;
        client.InThread = !c.blocking;
        client.Silent = true;
        THttpEventLog log;
        log.Attach(client);
        client.Get(server.Url(QString::fromLatin1(c.path)));
        ASSERT_TRUE(log.WaitForEnds(1));
        EXPECT_EQ(log.Result.StatusCode, 0);
        EXPECT_TRUE(log.Result.Content.isEmpty());
        EXPECT_FALSE(log.Result.ErrorText.isEmpty());
        // last() needs a list that isn't empty, hence the first half. Progress may have been
        // reported before the failure, but not beyond the limit.
        EXPECT_TRUE(log.Received.isEmpty() || log.Received.last() <= c.maxBytes);
    }
    // Each of the five cases has a client and a connection of its own, and every one of them must
    // be closed.
    EXPECT_TRUE(QTest::qWaitFor([&] { return server.Disconnections() == 5; }, 20000));
}

// A body written to a file is there whole after a success and gone after
// anything else.
TEST_F(SwinHttpTest, ABodyFileHoldsOnlyAWholeAnswer) {
    const QByteArray body(200 * 1024, 'f');
    server.SetAnswer("/file", TAnswer{200, body});
    server.SetAnswer("/endless", TAnswer{200, {}, TAnswer::Send::Endless});
    server.SetAnswer("/cut", TAnswer{200, body, TAnswer::Send::Part});
    QTemporaryDir dir;
    const QString path = dir.filePath("body.part");
    TSwinHttp client;
    client.BodyFile = path;
    // The limit equals the body's 204,800 bytes, so this also shows that a body of exactly the
    // limit is accepted.
    client.MaxBodyBytes = body.size();
    client.TimeoutMs = 300;
    client.Silent = true;
    THttpEventLog log;
    log.Attach(client);

    client.Get(server.Url("/file"));
    ASSERT_TRUE(log.WaitForEnds(1));
    EXPECT_EQ(log.Result.StatusCode, 200);
    // The bytes go to the file instead of Content, not to both.
    EXPECT_TRUE(log.Result.Content.isEmpty());
    QFile written(path);
    ASSERT_TRUE(written.open(QIODevice::ReadOnly));
    EXPECT_EQ(written.readAll(), body);
    written.close();

    client.Get(server.Url("/endless"));
    ASSERT_TRUE(log.WaitForEnds(2));
    EXPECT_EQ(log.Result.StatusCode, 0);
    // The file of the earlier success has the same path, so a failed request must leave neither
    // its own part nor the old body there.
    EXPECT_FALSE(QFile::exists(path));

    client.Get(server.Url("/cut"));
    ASSERT_TRUE(log.WaitForEnds(3));
    EXPECT_EQ(log.Result.StatusCode, 0);
    EXPECT_FALSE(QFile::exists(path));

    server.SetAnswer("/held", TAnswer{200, "late", TAnswer::Send::Nothing});
    client.Get(server.Url("/held"));
    // The file exists before any byte of the body has come, which makes it a sign that the request
    // is under way.
    ASSERT_TRUE(QTest::qWaitFor([&] { return QFile::exists(path); }, 20000));
    client.Reset();
    // The file may go only after Reset has returned, so its removal is awaited.
    EXPECT_TRUE(QTest::qWaitFor([&] { return !QFile::exists(path); }, 20000));
}

// However the server holds a request, by silence or by a byte now and then
// (which starts the network layer's own time-out again), every request of
// either client ends at its bound with the reason, and never as an answer.
TEST_F(SwinHttpTest, EveryRequestEndsAtItsBoundWhateverTheServerDoes) {
    const struct {
        const char *name;
        TAnswer::Send how;
    } servers[] = {
        {"silent", TAnswer::Send::Nothing},
        {"half a body", TAnswer::Send::Part},
        {"a body that trickles", TAnswer::Send::TrickleBody},
        {"a head that trickles", TAnswer::Send::TrickleHead},
    };
    for (const auto &held : servers) {
        server.SetAnswer("/held", TAnswer{200, QByteArray(64, 'b'), held.how});
        // Both modes must keep the bound, though in one the caller waits inside Get and in the
        // other in the event loop.
        for (const bool inThread : {true, false}) {
            SCOPED_TRACE(std::string(held.name) + (inThread ? ", threaded" : ", blocking"));
            TSwinHttp client;
            client.InThread = inThread;
            client.Silent = true;
            client.TimeoutMs = 400;
            THttpEventLog log;
            log.Attach(client);
            client.Get(server.Url("/held"));
            ASSERT_TRUE(log.WaitForEnds(1));
            EXPECT_EQ(log.Result.StatusCode, 0);
            EXPECT_TRUE(log.Result.Content.isEmpty());
            // 400 ms appears as 0.4 s. Naming the bound shows that the request ended by the
            // client's own limit and not by some other network error.
            EXPECT_TRUE(log.Result.ErrorText.contains("within 0.4 s")) << log.Result.ErrorText.toStdString();
        }
    }
}

} // namespace

// A request that acts goes out once, whatever the server does: the network
// layer sends a request again when its connection drops before an answer.
// Without an answer it may have been carried out, unless no connection was
// made at all.
TEST_F(SwinHttpTest, ARequestSentOnceReachesTheServerOnceWhateverItDoes) {
    server.SetAnswer("/drop", TAnswer{200, {}, TAnswer::Send::Drop});
    server.SetAnswer("/held", TAnswer{200, "late", TAnswer::Send::Nothing});
    const struct {
        const char *name;
        QString url;
        bool keptConnection; // after an answered request to the same server
        QByteArray content;
        // True only where no connection could be made. A dropped or held request did reach the
        // server and may have taken effect, so it must not be reported as unsent.
        bool unsent;
    } cases[] = {
        {"answered", server.Url("/ok?cmd=A_1"), false, "OK", false},
        {"answered on", server.Url("/ok?cmd=A_2"), true, "OK", false},
        {"dropped", server.Url("/drop?cmd=B_1"), false, {}, false},
        {"dropped on", server.Url("/drop?cmd=B_2"), true, {}, false},
        {"held past the bound", server.Url("/held?cmd=C_1"), false, {}, false},
        {"no server", ClosedPortUrl() + "?cmd=D_1", false, {}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        TSwinHttp client;
        client.TimeoutMs = 500;
        THttpEventLog log;
        log.Attach(client);
        // The answered request leaves a connection open that the next one could reuse, and a drop
        // on a reused connection is a case where a silent repeat is likely.
        if (c.keptConnection) {
            client.Get(server.Url("/ok"));
            ASSERT_TRUE(log.WaitForEnds(1));
        }
        client.GetOnce(c.url);
        ASSERT_TRUE(log.WaitForEnds(c.keptConnection ? 2 : 1));
        EXPECT_EQ(log.Result.Content, c.content);
        EXPECT_EQ(log.Result.Unsent, c.unsent);
        // Leaves path and query, such as "/ok?cmd=A_1", the form in which the server records a
        // target.
        const QByteArray target = QUrl(c.url).toString(QUrl::RemoveScheme | QUrl::RemoveAuthority).toLatin1();
        int sent = 0;
        // The server's list grows over all cases. Each case has its own cmd value, so only its own
        // request matches, and the plain "/ok" sent beforehand doesn't.
        for (const TRecordedRequest &request : server.Requests()) {
            if (request.Target != target)
                continue;
            ++sent;
            EXPECT_EQ(request.Method, "GET");
            // A missing header counts as 0: the request must carry no body, whatever means keeps
            // it from being repeated.
            EXPECT_EQ(request.Headers.value("content-length", "0"), "0");
        }
        EXPECT_EQ(sent, c.unsent ? 0 : 1);
    }
}
