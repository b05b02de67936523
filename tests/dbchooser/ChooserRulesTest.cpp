/*
 * Checks the chooser's rules without its window: how a typed server address is normalised, which
 * message goes with which failure, and how ConnectionCheck combines login and port test. The login
 * is a FakeLogin with a fixed outcome, while the live port is a real loopback port, listening or
 * closed. The wording is spelled out in the ChooserTexts tests; the ConnectionCheck tests build
 * their expected text through ChooserTexts, so a changed phrase has to be updated in one place.
 */
#include "dbchooser/ChooserTexts.h"
#include "dbchooser/ConnectionCheck.h"
#include "dbchooser/ServerAddress.h"
#include "tests/dbchooser/FakeLogin.h"
#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

// Text with exactly three dots is handled part by part: 001 becomes 1, and a part that is empty,
// blank or all zeros becomes a single 0. What follows the number in the last part stays, so
// 010/3050 gives 10/3050.
TEST(ServerAddressTest, DropsLeadingZerosOfDottedQuadsOnly) {
    const std::pair<const char *, const char *> cases[] = {
        {"192.168.001.010", "192.168.1.10"},
        {"010.0.00.1", "10.0.0.1"},
        {"10..0.1", "10.0.0.1"},
        {"000.000.000.000", "0.0.0.0"},
        {"10. .0.1", "10.0.0.1"},
        {"127.0.0.1", "127.0.0.1"},
        // Text that is no address keeps everything from its first non-zero character.
        {"srv.fleet.example.ru", "srv.fleet.example.ru"},
        {"01a.b.c.d", "1a.b.c.d"},
        {"192.168.1.010/3050", "192.168.1.10/3050"},
        // Any other number of dots: untouched.
        {"192.168.001", "192.168.001"},
        {"010.010.010.010.010", "010.010.010.010.010"},
        {"server", "server"},
        {"", ""},
    };
    for (const auto &[text, expected] : cases)
        EXPECT_EQ(NormaliseServerAddress(text), expected) << text;
}

// The first three codes have wording of their own and leave out the text passed in. The last two
// show that text after a heading, line breaks included, so an unlisted code still tells the user
// something.
TEST(ChooserTextsTest, EachLoginErrorCodeHasItsMessage) {
    const QString server = "db.fleet", database = "/srv/quorva.fdb";
    EXPECT_EQ(ChooserTexts::LoginFailed(335544344, "I/O error", server, database),
              "На сервере 'db.fleet' не удалось найти базу '/srv/quorva.fdb'.\nПроверьте правильность написания пути.");
    EXPECT_EQ(ChooserTexts::LoginFailed(335544472, "login", server, database),
              "База на сервере доступна для подключения, но для нее не определен\nслужебный пользователь. "
              "Возможно, это не база Kalvisto или база данных\nнеправильно настроена!");
    EXPECT_EQ(ChooserTexts::LoginFailed(335544721, "network", server, database),
              "Не удалось подключиться к серверу 'db.fleet'!\nПроверьте:\n1) Правильность написания сетевого имени "
              "(IP адреса) сервера;\n2) Наличие сетевого подключения на данном компьютере;\n3) Включен ли сервер "
              "и доступен ли он по сети.");
    EXPECT_EQ(ChooserTexts::LoginFailed(335544375, "unavailable database\nsecond line", server, database),
              "Ошибка:\nunavailable database\nsecond line");
    EXPECT_EQ(ChooserTexts::LoginFailed(0, "client library missing", server, database),
              "Ошибка:\nclient library missing");
}

// The live port is listening, so the failure can only come from the login. The login is asked
// once, with server and database joined by a colon.
TEST(ConnectionCheckTest, ALoginFailureStopsBeforeThePortTest) {
    QTcpServer live;
    auto login = std::make_shared<FakeLogin>(LoginOutcome{false, 335544344, "I/O error"});
    ConnectionCheck check(login, ListeningPort(live));
    EXPECT_EQ(check.Run("127.0.0.1", "/srv/none.fdb"),
              ChooserTexts::LoginFailed(335544344, "I/O error", "127.0.0.1", "/srv/none.fdb"));
    EXPECT_EQ(login->Asked(), QStringList{"127.0.0.1:/srv/none.fdb"});
}

TEST(ConnectionCheckTest, AfterTheLoginTheLivePortOfTheSameHostDecides) {
    QTcpServer live;
    const quint16 open = ListeningPort(live);
    const quint16 closed = ClosedPort();
    auto login = std::make_shared<FakeLogin>();
    const QString refused = ChooserTexts::ConnectFailure(QAbstractSocket::ConnectionRefusedError, {}, 5000);
    // The database server's own port is no part of the live-data host.
    const std::pair<const char *, const char *> servers[] = {
        {"127.0.0.1", "127.0.0.1"}, {"127.0.0.1/3051", "127.0.0.1"}, {"localhost", "localhost"}};
    // A suffix such as /3051 is cut off before the live port is tried, and the failure message
    // names the bare host as well.
    for (const auto &[server, host] : servers) {
        SCOPED_TRACE(server);
        EXPECT_EQ(ConnectionCheck(login, open).Run(server, "c:\\base.fdb"), ChooserTexts::TestPassed);
        EXPECT_EQ(ConnectionCheck(login, closed).Run(server, "c:\\base.fdb"),
                  ChooserTexts::LivePortFailed(host, closed, refused));
    }
    // The fake login accepts any server name, so an unknown host first shows up at the port step.
    // Names under .invalid are reserved and do not resolve.
    EXPECT_EQ(ConnectionCheck(login, open).Run("no-such-host.invalid", "base"),
              ChooserTexts::LivePortFailed("no-such-host.invalid", open,
                                           ChooserTexts::ConnectFailure(QAbstractSocket::HostNotFoundError, {}, 5000)));
}

// The message names the host, the port and why; a failure without words of
// its own keeps the system's text.
TEST(ChooserTextsTest, ALivePortFailureNamesHostPortAndReason) {
    EXPECT_EQ(ChooserTexts::LivePortFailed("10.0.0.7", 1490, "подключение отвергнуто, порт закрыт"),
              "Ошибка при подключении к порту TCP 1490 сервера '10.0.0.7': подключение отвергнуто, порт закрыт!\n"
              "Это «Порт связи с сервером» из настроек рабочего места. Проверьте, принимает ли сервер подключения "
              "на этом порту, не заблокирован ли порт межсетевым экраном, настроен ли проброс порта в "
              "маршрутизаторе.");
    const struct {
        QAbstractSocket::SocketError error;
        const char *reason;
    } cases[] = {
        {QAbstractSocket::ConnectionRefusedError, "подключение отвергнуто, порт закрыт"},
        {QAbstractSocket::HostNotFoundError, "сервер с таким именем не найден"},
        {QAbstractSocket::SocketTimeoutError, "нет ответа за 5 с"},
        {QAbstractSocket::NetworkError, "сеть недоступна"},
        {QAbstractSocket::SocketAccessError, "Permission denied"},
    };
    // Of these errors only SocketAccessError returns the text passed in. The timeout is given in
    // milliseconds and worded in seconds: 5000 becomes 5 с.
    for (const auto &c : cases)
        EXPECT_EQ(ChooserTexts::ConnectFailure(c.error, "Permission denied", 5000), c.reason) << c.error;
}

TEST(ConnectionCheckTest, StartRunsOnAWorkerThread) {
    QTcpServer live;
    const quint16 port = ListeningPort(live);
    auto login = std::make_shared<FakeLogin>();
    // result() blocks until the worker has ended, so LastThread below is read after the login has
    // stored its thread.
    QFuture<QString> result = ConnectionCheck(login, port).Start("127.0.0.1", "base");
    EXPECT_EQ(result.result(), ChooserTexts::TestPassed);
    EXPECT_NE(login->LastThread(), QThread::currentThread());
}
