// The link server over raw loopback sockets: login, keep-alive, goodbye,
// log lines and the scripted mode.

#include "LinkClient.h"

#include "standin/live/LinkFrames.h"
#include "standin/live/LinkServer.h"

#include <QCoreApplication>
#include <QElapsedTimer>

namespace {

// Runs the server and its clients on one thread, so nothing moves unless a test waits in the event
// loop, through the client's waits or Logged. The fixture gives the server a short login timeout
// and a maker of first frames before it listens; a test then connects, logs in and compares the
// bytes received and the lines logged. Scripted tests set a script before the client that should
// get it connects.
class LinkServerTest : public ::testing::Test {
protected:
    void SetUp() override {
        server.SetLoginTimeout(300);
        // The object numbers are built from the group, so a test can tell that the login's group
        // reached this function: group 166 gives 166000 and 166001.
        server.SetFirstFrames([](int group) {
            return LinkFrames::Position(dtPositionExt, quint64(group) * 1000, LinkPosition{}) +
                   LinkFrames::Position(dtPosition, quint64(group) * 1000 + 1, LinkPosition{});
        });
        ASSERT_TRUE(server.Listen(0));
    }

    // Lets the server's side see what the client sent.
    bool Logged(const QString &line) {
        // Looks through all lines logged since the test began, and matches part of a line as well.
        QElapsedTimer waited;
        waited.start();
        while (!log.join('\n').contains(line) && waited.elapsed() < 20000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
        return log.join('\n').contains(line);
    }

    // Declared ahead of the server, whose callback writes to it: members are destroyed in reverse
    // order, so the log outlives the server.
    QStringList log;
    LinkServer server{LinkAccount{"USER", "Gravitol"}, [this](const QString &line) { log << line; }};
};

TEST_F(LinkServerTest, ACorrectLoginGetsTheGroupsObjectsAndKeepAlivesAreAnswered) {
    LinkClient client(server.Port());
    client.Write(LinkClient::Login(166) + "1");
    // A dtPositionExt frame has 66 bytes, a dtPosition frame 57 and the keep-alive answer 16.
    ASSERT_TRUE(client.ReadAtLeast(66 + 57 + 16));
    const auto frames = client.Frames();
    ASSERT_EQ(frames.size(), 3u);
    EXPECT_EQ(frames[0].Object(), 166000u);
    EXPECT_EQ(frames[1].Object(), 166001u);
    EXPECT_EQ(frames[2].Type(), dtConnAlive);
    EXPECT_TRUE(Logged("login: group 166, connection 734, version 5.0.12.89"));
    EXPECT_TRUE(Logged("keep-alive: connection 734"));

    client.Write("1");
    // Frames() took the whole frames out of the received bytes, so the count starts from zero
    // again.
    ASSERT_TRUE(client.ReadAtLeast(16));
    EXPECT_EQ(client.Frames().front().Type(), dtConnAlive);

    server.Send(166, LinkFrames::Event(166000, {}));
    // Sent between the two wanted frames, so if it were delivered it would arrive ahead of the
    // last one.
    server.Send(7, LinkFrames::Event(7000, {}));
    // 65536 + 166 is 65702, whose low 16 bits are 166 again, so this frame must reach the client.
    server.Send(65536 + 166, LinkFrames::ConnAlive());
    ASSERT_TRUE(client.ReadAtLeast(42 + 16));
    const auto later = client.Frames();
    ASSERT_EQ(later.size(), 2u) << "nothing of another group; a group by the low 16 bits of its number";
    EXPECT_EQ(later[0].Type(), dtEvent);

    client.Write(QByteArray(1, char(0xFF)));
    EXPECT_TRUE(client.Closed());
    EXPECT_TRUE(Logged("goodbye: connection 734"));
}

TEST_F(LinkServerTest, BadOrLateLoginsAreClosedWithoutAByte) {
    QByteArray badMarkers = LinkClient::Login(1);
    badMarkers[0] = '>';
    struct Case {
        QByteArray sent;
        const char *logged;
    };
    // The password differs only in the case of one letter. A record cut at 40 bytes is not refused
    // as bad: the server waits for the rest until the 300 ms set in SetUp are over, as it does
    // when nothing comes.
    for (const Case &c : {Case{LinkClient::Login(1, "gravitol"), "wrong user or password"},
                          Case{badMarkers, "bad markers"}, Case{LinkClient::Login(1).left(40), "no login in time"},
                          Case{{}, "no login in time"}}) {
        LinkClient client(server.Port());
        client.Write(c.sent);
        EXPECT_TRUE(client.Closed()) << c.logged;
        EXPECT_TRUE(client.received.isEmpty() && client.socket.readAll().isEmpty());
        EXPECT_TRUE(Logged(c.logged));
    }
}

TEST_F(LinkServerTest, AWorkstationThatStopsReadingIsClosed) {
    LinkClient client(server.Port());
    client.socket.setReadBufferSize(64 * 1024);   // Qt reads no more for it than this
    client.Write(LinkClient::Login(1));
    // The server learns the client's group from the login, so sending to group 1 has to wait for
    // it.
    ASSERT_TRUE(Logged("login: group 1"));
    const QByteArray chunk(1 << 20, 'x');
    // Offers up to 200 MiB, far more than the client's 64 KiB buffer takes in, and stops once the
    // server has given up. The events processed in each round let the server write and notice that
    // the data stays queued.
    for (int i = 0; i < 200 && !log.join('\n').contains("does not read"); ++i) {
        server.Send(1, chunk);
        QCoreApplication::processEvents();
    }
    EXPECT_TRUE(Logged("closed connection 734: it does not read"));
    EXPECT_EQ(server.Sessions(), 0);
}

TEST_F(LinkServerTest, AScriptSendsExactlyItsBytesInOrderWithItsPauses) {
    QByteArray stream;
    for (int i = 0; i < 3; ++i)
        stream += LinkFrames::Position(dtPositionExt3, 9000 + quint64(i), LinkPosition{});
    // Without sensors each frame has 43 bytes, 129 in all. The cut at 5 falls inside the first
    // frame's header and the one at 60 falls 17 bytes into the second frame.
    server.SetScript(LinkScript().SendCut(stream, {5, 60}, 150).Silent());
    LinkClient client(server.Port());
    client.Write(LinkClient::Login(1));
    ASSERT_TRUE(client.ReadAtLeast(5));
    // The timer starts when the client sees the first piece, a little after the server began its
    // pause, so the check below asks for 140 ms and not the full 150.
    QElapsedTimer sincePiece;
    sincePiece.start();
    ASSERT_TRUE(client.ReadAtLeast(6));
    EXPECT_GE(sincePiece.elapsed(), 140) << "the pause after the first piece";
    ASSERT_TRUE(client.ReadAtLeast(int(stream.size())));
    EXPECT_EQ(client.received, stream);

    client.Write("1");
    // The log line proves that the byte arrived, so the silence checked next is the script's doing
    // and not a delay.
    EXPECT_TRUE(Logged("keep-alive"));
    EXPECT_FALSE(client.ReadAtLeast(int(stream.size()) + 1, 300)) << "silent: no answer to the keep-alive";

    server.SetScript(LinkScript().Send("xy").Close());
    LinkClient closing(server.Port());
    closing.Write(LinkClient::Login(1));
    EXPECT_TRUE(closing.Closed());
    closing.received += closing.socket.readAll();
    EXPECT_EQ(closing.received, "xy");
}

} // namespace
