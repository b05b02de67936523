// standin-link end to end: both listeners on 127.0.0.1 only, the live fleet
// a fill recorded, the log lines, and a script from a file.

#include "LinkClient.h"

#include "../StandinDatabase.h"

#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>

namespace {

// Runs the link program as a separate process and judges it by its printed lines, its exit code
// and what a raw socket receives. Start launches it and reads the ports from the ready line, and
// Printed waits for later lines; both add to the same output, so a test can also look back at what
// came before the ready line. The test of a refused script starts the process itself, because no
// ready line will come.
class LinkProgramTest : public StandinDatabase {
protected:
    // A test may leave the program serving, or it may have exited already. One that still runs is
    // asked to stop and waited for.
    void TearDown() override {
        if (link.state() != QProcess::NotRunning) {
            link.terminate();
            link.waitForFinished(20000);
        }
    }

    // Starts the program and waits for its ready line; the ports it took.
    std::pair<quint16, quint16> Start(const QStringList &args) {
        // Port 0 lets the system pick a free port, so runs side by side don't collide. The real
        // numbers are known only from the ready line.
        link.start(STANDIN_LINK_PROGRAM, args + QStringList{"--port", "0", "--http-port", "0"});
        // The gateway part is optional. When it is missing the second capture is empty and
        // converts to 0, which Start returns as the gateway's port.
        static const QRegularExpression ready("on 127\\.0\\.0\\.1:(\\d+)(?:, command gateway on 127\\.0\\.0\\.1:(\\d+))?, ready in");
        // The 60 seconds limit one wait for output, not the whole start. Only whole lines are
        // taken, so a ready line that arrives in two parts is not matched with its port cut short.
        while (link.waitForReadyRead(60000) || link.canReadLine()) {
            while (link.canReadLine())
                output += QString::fromUtf8(link.readLine());
            const auto match = ready.match(output);
            if (match.hasMatch())
                return {quint16(match.captured(1).toUInt()), quint16(match.captured(2).toUInt())};
        }
        // This failure does not stop the test by itself, so callers must assert that the port is
        // not 0 before they connect.
        ADD_FAILURE() << "no ready line: " << output.toStdString() << link.readAllStandardError().toStdString();
        return {0, 0};
    }

    // Searches everything printed so far, so it also succeeds when the text came earlier.
    bool Printed(const QString &text) {
        output += QString::fromUtf8(link.readAll());
        while (!output.contains(text) && link.waitForReadyRead(20000))
            output += QString::fromUtf8(link.readAll());
        return output.contains(text);
    }

    QProcess link;
    QString output;
};

TEST_F(LinkProgramTest, ListensOnLoopbackOnlyAndSendsTheRecordedFleet) {
    QProcess fill;
    fill.start(STANDIN_FLEET_PROGRAM, {"--database", path, "--objects", "3", "--days", "1"});
    ASSERT_TRUE(fill.waitForFinished(120000));
    ASSERT_EQ(fill.exitCode(), 0) << fill.readAllStandardError().toStdString();

    const auto [linkPort, httpPort] = Start({"--database", path});
    ASSERT_NE(linkPort, 0);
    ASSERT_NE(httpPort, 0);
    EXPECT_TRUE(output.contains("caught up:")) << output.toStdString();

    QProcess ss;
    ss.start("ss", {"-ltnH"});
    ASSERT_TRUE(ss.waitForFinished(20000));
    const QStringList listeners = QString::fromUtf8(ss.readAllStandardOutput()).split('\n');
    for (quint16 port : {linkPort, httpPort}) {
        const QStringList own = listeners.filter(QRegularExpression(QString("\\S+:%1\\s").arg(port)));
        ASSERT_FALSE(own.isEmpty()) << port;
        for (const QString &line : own)
            EXPECT_TRUE(line.contains(QString("127.0.0.1:%1 ").arg(port))) << line.toStdString();
    }

    LinkClient client(linkPort);
    // The login record and a keep-alive byte go out together, so the server must find where the
    // record ends.
    client.Write(LinkClient::Login(1) + "1");
    ASSERT_TRUE(client.ReadAtLeast(2 * 16));
    EXPECT_TRUE(Printed("login: group 1, connection 734, version 5.0.12.89"));
    EXPECT_TRUE(Printed("keep-alive: connection 734"));
}

TEST_F(LinkProgramTest, PlaysAScriptFileWithoutADatabase) {
    QTemporaryDir folder;
    QFile script(folder.filePath("cut.script"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    // The two sends carry 6 and 10 bytes, together one 16-byte frame of type 6 and length 0.
    script.write("# a frame cut in two\nsend 3c3c0600 0000\npause 50\nsend 0000000000000000 3e3e\nclose\n");
    script.close();
    const auto [linkPort, httpPort] = Start({"--script", script.fileName()});
    ASSERT_NE(linkPort, 0);
    EXPECT_EQ(httpPort, 0) << "no gateway in scripted mode";

    LinkClient client(linkPort);
    client.Write(LinkClient::Login(1));
    EXPECT_TRUE(client.Closed());
    // Closed does not read, so the bytes still wait in the socket after the link has gone.
    client.received += client.socket.readAll();
    EXPECT_EQ(client.received.toHex(), "3c3c0600000000000000000000003e3e");
}

TEST_F(LinkProgramTest, RefusesABadScriptWithTheLine) {
    QTemporaryDir folder;
    QFile script(folder.filePath("bad.script"));
    ASSERT_TRUE(script.open(QIODevice::WriteOnly));
    script.write("send 3c3c\nwhisper\n");
    script.close();
    link.start(STANDIN_LINK_PROGRAM, {"--script", script.fileName(), "--port", "0"});
    ASSERT_TRUE(link.waitForFinished(20000));
    EXPECT_EQ(link.exitCode(), 2);
    EXPECT_TRUE(link.readAllStandardError().contains("line 2:"));
}

} // namespace
