// The command gateway over HTTP on loopback, with the commands of the
// stand-in database's fixture fleet.

#include "../StandinDatabase.h"

#include "standin/http/LoopbackHttpServer.h"
#include "standin/live/CommandGateway.h"
#include "standin/live/CommandText.h"
#include "standin/live/LiveStore.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTemporaryDir>

namespace {

// Given both to the gateway and to CommandText::Encode. The two must agree, or the gateway could
// not read the commands sent here.
constexpr int Shift = 17;

// Runs the gateway on a free loopback port and asks the database, through the store, which
// commands exist. The lines it logs are collected in `log` for the tests to search.
class CommandGatewayTest : public StandinDatabase {
protected:
    void SetUp() override {
        StandinDatabase::SetUp();
        session = Connect(settings.Workstation());
        // The store keeps working on the session, so the session is made first and, being declared
        // first, is destroyed last.
        store = std::make_unique<LiveStore>(*session);
        gateway = std::make_unique<CommandGateway>(
            server, Shift, [this](quint64 object, int command) { return store->CommandKind(object, command); },
            updates.path(), [this](const QString &line) { log << line; });
        ASSERT_TRUE(server.Listen(0));
    }

    // The body of a GET of `path`, appended to the gateway's address as it stands.
    QByteArray Get(const QString &path) {
        QNetworkReply *reply = http.get(QNetworkRequest(QUrl(QString("http://127.0.0.1:%1/").arg(server.Port()) + path)));
        QSignalSpy done(reply, &QNetworkReply::finished);
        // Waiting runs the event loop, which the request needs in order to proceed. The limit is
        // 20 seconds.
        EXPECT_TRUE(reply->isFinished() || done.wait(20000));
        const QByteArray body = reply->readAll();
        reply->deleteLater();
        return body;
    }

    std::unique_ptr<DbConnection> session;
    std::unique_ptr<LiveStore> store;
    QTemporaryDir updates;
    LoopbackHttpServer server;
    std::unique_ptr<CommandGateway> gateway;
    QNetworkAccessManager http;
    QStringList log;
};

TEST_F(CommandGatewayTest, AKnownObjectsCommandGetsTwoBytesAndAnythingElseMore) {
    // Object 1001's command 1 has COMMAND 10, object 1002's command 1 has COMMAND 1.
    const QString known = CommandText::Encode(2, 1001, 1, Shift);
    // Sent percent-encoded here and raw in the third request; both spellings must be understood.
    EXPECT_EQ(Get("DoCommand?cmd=" + QString::fromLatin1(QUrl::toPercentEncoding(known))), "OK");
    EXPECT_TRUE(log.last().contains("2_1001_1")) << log.last().toStdString();
    EXPECT_EQ(Get("DoCommand?cmd=" + CommandText::Encode(0, 1002, 1, Shift)), "OK") << "appended as it stands";

    // Each case breaks one thing: an unknown object, an unknown command number, a first number
    // that does not fit object 1001's command, an altered first character, then an empty, a
    // missing and a malformed cmd.
    for (const QString &path : {"DoCommand?cmd=" + CommandText::Encode(2, 9999, 1, Shift),
                                "DoCommand?cmd=" + CommandText::Encode(2, 1001, 7, Shift),
                                "DoCommand?cmd=" + CommandText::Encode(0, 1001, 1, Shift),
                                "DoCommand?cmd=B" + known.mid(1), QString("DoCommand?cmd="), QString("DoCommand"),
                                QString("DoCommand?cmd=A_1_KLOB_1_%00")}) {
        const QByteArray body = Get(path);
        // "OK" is exactly two bytes, so an error has to be longer to be told apart by its size
        // alone.
        EXPECT_GT(body.size(), 2) << path.toStdString();
        EXPECT_TRUE(body.startsWith("ERROR")) << path.toStdString();
    }
    EXPECT_TRUE(log.join('\n').contains("2_1001_7: unknown object or command"));
}

TEST_F(CommandGatewayTest, ServesThePackagesOfItsFolderAndNothingElse) {
    QFile package(updates.filePath("05_00_00_01_13_12_2026.zip"));
    ASSERT_TRUE(package.open(QIODevice::WriteOnly));
    package.write("PK package");
    package.close();
    // Placed beside the served folder, one level up, where the paths below try to reach it.
    QFile secret(QFileInfo(updates.path()).dir().filePath("secret.txt"));
    ASSERT_TRUE(secret.open(QIODevice::WriteOnly));
    secret.write("secret");
    secret.close();

    EXPECT_EQ(Get("updates/05_00_00_01_13_12_2026.zip"), "PK package");
    EXPECT_TRUE(Get("updates/missing.zip").startsWith("ERROR"));
    for (const char *path : {"updates/..%2Fsecret.txt", "updates/%2E%2E%2Fsecret.txt", "updates/../secret.txt"})
        EXPECT_NE(Get(path), "secret") << path;
    // The file lies outside the temporary folder, which therefore does not delete it on its own.
    secret.remove();
}

} // namespace
