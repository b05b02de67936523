// The main window's socket link against the stand-in's link server on
// loopback: the login, what arrives cut and burst by the real socket, a
// reconnect in the middle of a frame, a read started from inside a scan and
// what the socket holds when the workstation closes it.

#include "tests/workstation/mainwindow/link/LiveRig.h"
#include "tests/workstation/mainwindow/link/PacedStreams.h"
#include "tests/workstation/mainwindow/link/TestFrames.h"

#include "platform/db/ServiceSettings.h"
#include "standin/live/LinkServer.h"
#include "workstation/mainwindow/link/ServerLink.h"
#include "workstation/mainwindow/link/LinkLogin.h"

#include <QDeadlineTimer>
#include <QRegularExpression>
#include <QTcpSocket>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include <poll.h>
#include <sys/ioctl.h>

#include <algorithm>
#include <memory>

namespace {

using namespace LiveRig;
using namespace TestFrames;

// The login packet carries this number and Server.Send addresses its bytes by it, so both must use
// the same one or a test's bytes would not reach the link.
constexpr qint32 kGroup = 7;
// The login case expects the connection number to lie between this plus 1 and this plus 1000, that
// is 42 to 1041.
constexpr qint32 kWorkstation = 41;
// The object of the connection-alive frame that closes every delivery.
constexpr quint64 kSentinel = 777000777;
// The upper bound of a single wait. A wait ends as soon as its condition holds, so the full time
// passes just when something expected does not come.
constexpr int kWaitMs = 20000;

// The account the server accepts comes from the same settings as the login packet in Host(), so
// the two agree whatever the settings hold.
LinkAccount SettingsAccount() {
    const ServiceSettings settings = ServiceSettings::Load();
    return {settings.Value("LinkUser").toUtf8(), settings.Value("LinkPassword").toUtf8()};
}

struct SocketRig : Rig {
    QStringList ServerLog;
    LinkServer Server{SettingsAccount(), [this](const QString &line) { ServerLog << line; }};
    QWidget Shape1;
    // Starts at 0, so a case can tell that nothing has set it yet.
    TDateTime LastReceptionTime = 0;
    QString Database = QStringLiteral("127.0.0.1/3051:/data/base.fdb");
    // Host() runs here, before the constructor's body has made the server listen. That works
    // because the port is read inside a lambda, when the link asks for it, and not while the host
    // is being built.
    TServerLink Link{Host(), Live, Shape1, LastReceptionTime};
    int sentinels = 0;

    // The server is given port 0 and the port in use is read back through Server.Port(). The shape
    // must start hidden, because Connect() takes its becoming visible as a sign of the connection.
    SocketRig() {
        EXPECT_TRUE(Server.Listen(0));
        Shape1.hide();
    }

    // Builds the callbacks through which the link asks for its surroundings. Those that capture
    // the rig read it at the time of the call, so a case can change Database after the link exists
    // and the next connect sees the change.
    TServerLinkHost Host() {
        TServerLinkHost host;
        host.DataModuleExists = [] { return true; };
        host.DatabaseName = [this] { return Database; };
        // The host ends at the "/": the port after it is the database's.
        host.ServerParameter = [] { return QStringLiteral("127.0.0.1/3051"); };
        host.LinkPortOption = [this] { return int(Server.Port()); };
        host.LoginPacket = [] {
            return LinkLoginPacket(ServiceSettings::Load(), kWorkstation, kGroup, QStringLiteral("5.0.12.345"));
        };
        return host;
    }

    // Counts over the rig's whole life, as the log is not cleared on a reconnect. Callers compare
    // with a count taken earlier instead of testing for 1.
    int Logins() const { return ServerLog.filter("login: ").size(); }

    // Returns once both ends have seen the connection: the server has logged one more login and
    // the link shows its indicator. The wait runs the event loop, and false means that it ran out.
    bool Connect() {
        const int before = Logins();
        Link.ConnectServerLink();
        return QTest::qWaitFor([&] { return Logins() > before && Shape1.isVisible(); }, kWaitMs);
    }

    // Connects and waits for the stand-in's answer to the first keep-alive,
    // so that nothing comes in among the bytes a test sends.
    bool ConnectAndHearTheAnswer() {
        // The blank before OBJ and the match at the line's end pick out identifier 0 alone: a line
        // ending in " OBJ=10" does not count.
        const auto answers = [&] {
            return std::count_if(Log.begin(), Log.end(),
                                 [](const QString &line) { return line.endsWith(QStringLiteral(" OBJ=0")); });
        };
        // Taken before connecting, so that answers to an earlier connection do not end the wait.
        const auto before = answers();
        return Connect() && QTest::qWaitFor([&] { return answers() > before; }, kWaitMs);
    }

    // Sends the bytes and waits until they are read and scanned: a
    // connection-alive frame of its own follows them.
    bool Deliver(const QByteArray &bytes) {
        // A new identifier for each delivery, 777000778 for the first and 777000779 for the
        // second, so an earlier delivery's line cannot end this wait. The plain kSentinel is left
        // to the cases that send it themselves.
        const QString mark = QStringLiteral("dtConnAlive: OBJ=%1").arg(kSentinel + ++sentinels);
        Server.Send(kGroup, bytes + ConnAlive(kSentinel + sentinels));
        // The closing frame's log line shows that the scan has gone past the bytes before it. A
        // frame applied twice would give two lines and fail the wait.
        return QTest::qWaitFor([&] { return Log.filter(mark).size() == 1; }, kWaitMs);
    }
};

// Garbage, then a position whose last bytes begin a header of the third
// extended kind: after garbage it waits for that header's item count, which
// may never come.
QByteArray HeldAfterGarbage(float x) {
    // The stray "xyz" puts the position after garbage, where it is not taken at once. Those three
    // bytes are dropped while the rest is held, so the receive buffer ends up three bytes shorter
    // than what was sent. The caller's x tells its position from others.
    return "xyz" + EndingIn(PositionExt(kCarA, At(-1, 30, true, x)), HeaderStart(dtPositionExt3, 39));
}

// Waits, without the event loop that would read them, until the socket's
// own buffer in the system holds `count` bytes.
bool HeldUnread(QTcpSocket &socket, int count) {
    // Asks the system directly, since going through the socket's own reading would take the bytes
    // out of the buffer being watched.
    const qintptr fd = socket.socketDescriptor();
    QDeadlineTimer deadline(kWaitMs);
    for (int held = 0; !deadline.hasExpired();) {
        // A failed query counts as "not yet" and is tried again until the deadline. More bytes
        // than asked for also satisfy the wait.
        if (::ioctl(int(fd), FIONREAD, &held) == 0 && held >= count)
            return true;
        // Sleeps until something is readable. Once part of the bytes is there poll returns at
        // once, and the loop goes on asking for the count until the rest has come. The timeout is
        // kept at 1 or more because poll takes a negative one as no limit.
        pollfd readable{int(fd), POLLIN, 0};
        ::poll(&readable, 1, int(std::max<qint64>(1, deadline.remainingTime())));
    }
    return false;
}

// Sends the bytes at the test clock's `at` and waits until the link has
// read them all: first held in the socket's own buffer, then none left.
bool DeliverAt(SocketRig &rig, TLinkScanner::TClock at, const QByteArray &bytes) {
    // The clock is set before the bytes leave, so the link sees this time when it reads them.
    rig.Steady = at;
    rig.Server.Send(kGroup, bytes);
    QTcpSocket &socket = *rig.Link.ClientSocket1;
    const qintptr fd = socket.socketDescriptor();
    // Without this first wait the second could succeed before anything had arrived, as an empty
    // buffer looks the same before the bytes come and after they are read.
    if (!HeldUnread(socket, int(bytes.size())))
        return false;
    // This wait does run the event loop, which is what lets the link read.
    return QTest::qWaitFor(
        [&] {
            // Both places must be empty: the system's buffer and the one QTcpSocket keeps, since
            // bytes moved from the first to the second are not yet read by the link.
            int held = 0;
            return ::ioctl(int(fd), FIONREAD, &held) == 0 && held == 0 && socket.bytesAvailable() == 0;
        },
        kWaitMs);
}

// The debug lines of the frames the link applies, but the stand-in's
// answers to the keep-alive.
std::vector<std::string> FrameLines(const QStringList &log) {
    // Keeps the order of the log, so a comparison also finds frames applied out of order. The text
    // up to the first colon is cut off: "x:dtEvent: OBJ=5" gives "dtEvent: OBJ=5".
    std::vector<std::string> lines;
    for (const QString &line : log.filter(QRegularExpression(QStringLiteral(":dt\\w+: OBJ=\\d+$"))))
        if (!line.endsWith(QStringLiteral("dtConnAlive: OBJ=0")))
            lines.push_back(line.section(u':', 1).toStdString());
    return lines;
}

// A clean stream's frames read slowly: a frame of an ignored kind whose
// payload holds look-alike bytes or whole frames at random places is taken
// whole, however long its bytes take.
void ExpectEveryFrameOfASlowStream(SocketRig &rig, PacedStream::Payloads payloads, int pause) {
    // The expected lines are worked out first from the stream's own list of frames, and then the
    // same bytes are fed read by read through the socket.
    PacedStream stream(159, payloads, 150, 16000);
    std::vector<std::string> expected;
    for (const FrameSpan &frame : stream.Frames) {
        const QByteArray bytes = stream.Bytes.mid(qsizetype(frame.Offset), qsizetype(frame.Size));
        // Scans the frame's bytes on their own to get its header. With at(0), a frame the scanner
        // does not take alone throws here instead of dropping out of the expected lines unnoticed.
        const TFrameRef header = ScanServerData(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                                                std::size_t(bytes.size()))
                                     .Frames.at(0);
        // Indexed by the header's type. Types 2 and 5 are null and types from 8 on lie past the
        // end, so frames of these kinds add no expected line. Type 1, the event, is also null
        // because it is handled by the test before the lookup.
        const char *names[] = {"dtPosition", nullptr, nullptr, "dtPositionExt", "dtPositionExt2",
                               nullptr, "dtConnAlive", "dtPositionExt3"};
        if (header.Type == dtEvent)
            expected.push_back("dtEvent: OBJ=" + std::to_string(header.ObjectId));
        else if (header.Type < std::size(names) && names[header.Type] != nullptr)
            expected.push_back(std::string(names[header.Type]) + ": OBJ=" + std::to_string(header.ObjectId));
    }
    // The answer to the keep-alive must be in before the stream starts, or its bytes could land
    // between two parts of a frame.
    ASSERT_TRUE(rig.ConnectAndHearTheAnswer());
    std::size_t fed = 0;
    // A read's End is an offset in the stream, so its bytes run from the previous End up to its
    // own.
    for (const TimedRead &read : stream.Paced(4000, pause)) {
        ASSERT_TRUE(DeliverAt(rig, read.At, stream.Bytes.mid(qsizetype(fed), qsizetype(read.End - fed))));
        fed = read.End;
    }
    // Compares whole lists: a frame lost, one taken from inside a payload or one out of order
    // fails alike.
    EXPECT_EQ(FrameLines(rig.Log), expected);
}

// One scenario, run on a rig of its own. A failed ASSERT returns from the scenario's function
// alone, so the cases after it still run.
struct Case {
    const char *name;
    std::function<void(SocketRig &)> run;
};

const Case kCases[] = {
    {"the login carries the settings' account, the group and the version, then a keep-alive",
     [](SocketRig &rig) {
         ASSERT_TRUE(rig.Connect()) << rig.ServerLog.join('\n').toStdString();
         // The expected line has the form "login: group 7, connection N, version V".
         const QString login = rig.ServerLog.filter("login: ").first();
         EXPECT_TRUE(login.startsWith("login: group 7, connection ")) << login.toStdString();
         EXPECT_TRUE(login.endsWith(", version 5.0.12.89")) << login.toStdString();
         // Split at blanks, the words count from 0: "login:", "group", "7,", "connection", "N,".
         // Word 4 is the number, and chopped(1) takes off its comma. Text that is no number gives
         // 0 and fails the range below.
         const int connection = login.section(' ', 4, 4).chopped(1).toInt();
         EXPECT_GE(connection, kWorkstation + 1);
         EXPECT_LE(connection, kWorkstation + 1000);
         // The keep-alive is logged after the login, so Connect() may return before it. Waiting
         // for two lines also keeps the index 1 below within the list.
         ASSERT_TRUE(QTest::qWaitFor([&] { return rig.ServerLog.size() >= 2; }, kWaitMs));
         EXPECT_EQ(rig.ServerLog[1], QStringLiteral("keep-alive: connection %1").arg(connection));
         EXPECT_TRUE(rig.ServerLog.filter("refused").isEmpty());
     }},
    {"events and keep-alive answers leave the reception time, positions set it",
     [](SocketRig &rig) {
         ASSERT_TRUE(rig.Connect());
         // Neither frame is a position, so the reception time must still be 0 after both, though
         // the event itself reaches the sink and sounds once.
         ASSERT_TRUE(rig.Deliver(Event(kCarA, kNowUtc, kLogAndState, 2) + ConnAlive()));
         EXPECT_EQ(rig.LastReceptionTime, 0);
         EXPECT_EQ(rig.Sink.Events.size(), 1u);
         EXPECT_EQ(rig.Sink.Sounds, 1);
         ASSERT_TRUE(rig.Deliver(PositionExt3(kCarA, At(-1, 30, true, 38), {false, 0, 0, {{22, 6.5f}}})));
         // A position does set the time, and to the test's clock.
         EXPECT_EQ(rig.LastReceptionTime, rig.Clock);
         EXPECT_EQ(rig.A().X, 38);
         EXPECT_EQ(rig.A().Sensors[22].Value, 6.5f);
     }},
    {"10,000 bytes in one burst leave only the cut-off last frame",
     [](SocketRig &rig) {
         ASSERT_TRUE(rig.Connect());
         QByteArray burst;
         // The loop stops at 233 frames of 43 bytes, 10019 in all, and the cut to 10000 falls
         // inside the last. The first argument of At rises from -500 to -268 and so stays
         // negative, and X is the frame's number from 0.
         for (int step = 0; burst.size() < 10000; ++step)
             burst += PositionExt3(kCarA, At(step - 500, 30, true, float(step)), {});
         burst.truncate(10000);
         const int frameSize = 43;
         rig.Server.Send(kGroup, burst);
         // 10000 / 43 gives 232 whole frames, numbered from 0, so the last one applied has X 231.
         ASSERT_TRUE(QTest::qWaitFor([&] { return rig.A().X == float(10000 / frameSize - 1); }, kWaitMs));
         EXPECT_EQ(rig.ReceiveBuffer.size(), 0) << "the link reads into its own buffer";
         // 232 * 43 = 9976, which leaves 24 bytes of the last frame waiting.
         EXPECT_EQ(rig.Link.ReceiveBuffer.size(), 10000 % frameSize);
         // Of the 232 positions applied, the tail keeps 8.
         EXPECT_EQ(rig.A().Tail.size(), 8u);
         EXPECT_EQ(rig.LastReceptionTime, rig.Clock);
     }},
    {"a reconnect drops half a frame that would hold back the new connection's frames",
     [](SocketRig &rig) {
         ASSERT_TRUE(rig.Connect());
         // Twenty items make the frame long, so the bytes of a new connection would be swallowed
         // as its payload if its head stayed in the buffer.
         std::vector<std::pair<qint32, float>> items(20, {24, 1.0f});
         const QByteArray big = PositionExt3(kCarB, At(-2, 30, true, 39), {false, 0, 0, items});
         rig.Server.Send(kGroup, PositionExt(kCarA, At(-2, 30, true, 38)) + big.left(20));
         // Exactly the cut-off head is left: 14 bytes of header and 6 of payload. The frame before
         // it has been applied by then.
         ASSERT_TRUE(QTest::qWaitFor([&] { return rig.Link.ReceiveBuffer.size() == 20; }, kWaitMs));
         EXPECT_EQ(rig.A().X, 38);
         rig.Link.Close();
         EXPECT_FALSE(rig.Shape1.isVisible());
         ASSERT_TRUE(rig.Connect());
         ASSERT_TRUE(rig.Deliver(PositionExt(kCarA, At(-1, 30, true, 40))));
         EXPECT_EQ(rig.A().X, 40);
         // The half frame was for this car, which must not have been touched by bytes of either
         // connection.
         EXPECT_EQ(rig.B().X, 0);
         EXPECT_TRUE(rig.Link.ReceiveBuffer.isEmpty());
     }},
    {"a read started from inside the scan does nothing and the outer read takes the bytes",
     [](SocketRig &rig) {
         LinkScript script;
         script.Send(Event(kCarA, kNowUtc, kLogOnly, 7))
             .Pause(30)
             .Send(PositionExt(kCarA, At(-1, 30, true, 38)));
         // Set before connecting, so the server plays it on the connection made below.
         rig.Server.SetScript(script);
         QTcpSocket &socket = *rig.Link.ClientSocket1;
         bool waited = false;
         // The sink calls this while the link is still scanning the read that brought the event.
         rig.Sink.OnEvent = [&] {
             // What a box opened here would do: read, and run the event loop.
             rig.Link.ClientSocket1Read();
             // Holds the outer scan until the position's bytes have come. Qt does not emit
             // readyRead again from inside its own handler, so these bytes depend on the outer
             // read looking once more.
             waited = QTest::qWaitFor([&] { return socket.bytesAvailable() > 0; }, kWaitMs);
         };
         ASSERT_TRUE(rig.Connect());
         ASSERT_TRUE(QTest::qWaitFor([&] { return rig.A().X == 38; }, kWaitMs));
         EXPECT_TRUE(waited);
         // The inner read must not have scanned the event a second time.
         EXPECT_EQ(rig.Sink.Events.size(), 1u);
         EXPECT_EQ(rig.Sink.Sounds, 1);
         EXPECT_TRUE(rig.Link.ReceiveBuffer.isEmpty());
     }},
    {"frames cut across reads give the records of the whole",
     [](SocketRig &rig) {
         // The frames start at 2, 68, 146 and 188, after two stray bytes, and the stream ends at
         // 245.
         const QByteArray stream = "\x01\x02" + PositionExt(kCarA, At(-2, 30, true, 38)) +
                                   PositionExt2(kCarB, At(-2, 30, true, 39)) +
                                   Event(kCarA, kNowUtc, kLogAndState, 2) +
                                   Position(kMan, At(-2, 30, true, 41), 1.5f, 2.5f);
         LinkScript script;
         // The cuts fall between the stray bytes (1), a byte before the first header's end (15),
         // twice in the second header (70, 71), in the event's header and right behind it (150,
         // 160), and in the last header (200).
         script.SendCut(stream, {1, 15, 70, 71, 150, 160, 200}, 20).Send(ConnAlive(kSentinel));
         rig.Server.SetScript(script);
         ASSERT_TRUE(rig.Connect());
         ASSERT_TRUE(QTest::qWaitFor([&] { return rig.Log.filter("OBJ=777000777").size() == 1; }, kWaitMs));
         EXPECT_EQ(rig.A().X, 38);
         EXPECT_EQ(rig.B().X, 39);
         EXPECT_EQ(rig.Objects[kMan].X, 41);
         EXPECT_EQ(rig.Objects[kMan].Sensors[2].Value, 2.5f);
         EXPECT_EQ(rig.A().Sensors[3].StatusText, QStringLiteral("Alarm state"));
         EXPECT_EQ(rig.Sink.Events.size(), 1u);
         EXPECT_TRUE(rig.Link.ReceiveBuffer.isEmpty());
     }},
    {"a frame waiting for bytes that never come is applied when the server closes the link",
     [](SocketRig &rig) {
         LinkScript script;
         script.Send(HeldAfterGarbage(42)).Close();
         rig.Server.SetScript(script);
         // Connect() is not used here: the server closes right after its bytes, so the indicator
         // might be gone again before it was seen.
         rig.Link.ConnectServerLink();
         // The position may be applied just at the close, so the wait asks for both the value and
         // the inactive link.
         ASSERT_TRUE(QTest::qWaitFor([&] { return rig.A().X == 42 && !rig.Link.Active(); }, kWaitMs))
             << rig.A().X;
         EXPECT_TRUE(rig.Link.ReceiveBuffer.isEmpty());
         EXPECT_EQ(rig.LastReceptionTime, rig.Clock);
     }},
    {"the same when the workstation drops the link",
     [](SocketRig &rig) {
         ASSERT_TRUE(rig.Connect());
         const QByteArray bytes = HeldAfterGarbage(43);
         rig.Server.Send(kGroup, bytes);
         // Waits until the bytes are in the link's own buffer, less the three stray ones. The
         // close below therefore finds them already read but undecided.
         ASSERT_TRUE(QTest::qWaitFor([&] { return rig.Link.ReceiveBuffer.size() == bytes.size() - 3; }, kWaitMs));
         EXPECT_EQ(rig.A().X, 0) << "held for the item count";
         // No event loop runs between this call and the checks, so Close() itself must apply what
         // was held.
         rig.Link.Close();
         EXPECT_EQ(rig.A().X, 43);
         EXPECT_TRUE(rig.Link.ReceiveBuffer.isEmpty());
     }},
    {"the workstation's own close right after the server's last bytes applies them",
     [](SocketRig &rig) {
         ASSERT_TRUE(rig.Connect());
         const QByteArray bytes =
             PositionExt(kCarA, At(-1, 30, true, 44)) + Event(kCarA, kNowUtc, kLogOnly, 7);
         rig.Server.Send(kGroup, bytes);
         // The event loop stays idle here, so the bytes are still in the system's buffer, unread,
         // and Close() has to fetch them before it lets the socket go.
         ASSERT_TRUE(HeldUnread(*rig.Link.ClientSocket1, int(bytes.size())));
         rig.Link.Close();
         EXPECT_EQ(rig.A().X, 44);
         EXPECT_EQ(rig.Sink.Events.size(), 1u);
         EXPECT_EQ(rig.LastReceptionTime, rig.Clock);
         EXPECT_FALSE(rig.Shape1.isVisible());
     }},
    {"the same when the link is freed, as the program's end frees it",
     [](SocketRig &rig) {
         // A second link on the rig's objects, since the rig's own cannot be freed early.
         // Connect() works on the rig's link, so its wait is repeated here for this one.
         auto link = std::make_unique<TServerLink>(rig.Host(), rig.Live, rig.Shape1, rig.LastReceptionTime);
         const int before = rig.Logins();
         link->ConnectServerLink();
         ASSERT_TRUE(
             QTest::qWaitFor([&] { return rig.Logins() > before && rig.Shape1.isVisible(); }, kWaitMs));
         // The keep-alive stands in step before the garbage and must be applied as well, which
         // shows that the last read starts from the first unread byte.
         const QByteArray bytes = ConnAlive(kSentinel) + HeldAfterGarbage(45);
         rig.Server.Send(kGroup, bytes);
         ASSERT_TRUE(HeldUnread(*link->ClientSocket1, int(bytes.size())));
         // The destructor has to read, scan and apply in this one call, while the rig's objects
         // still exist.
         link.reset();
         EXPECT_EQ(rig.Log.filter("dtConnAlive: OBJ=777000777").size(), 1);
         EXPECT_EQ(rig.A().X, 45) << "held for its item count until the end";
     }},
    // Nothing more comes: the link scans again once the header's wait has
    // run out on its steady clock.
    {"a header that never completes holds the position behind it no longer than the bound",
     [](SocketRig &rig) {
         ASSERT_TRUE(rig.Connect());
         ASSERT_TRUE(rig.Deliver(PositionExt(kCarA, At(-2, 40, true, 38))));
         // The header announces 16000 bytes of payload and just one position follows, so the
         // position lies inside the span the header claims.
         const QByteArray held = HeaderStart(9, 16000) + PositionExt(kCarA, At(-1, 40, true, 39));
         rig.Server.Send(kGroup, held);
         // The buffer equals all that was sent: neither the header nor the position has been given
         // up.
         ASSERT_TRUE(QTest::qWaitFor([&] { return rig.Link.ReceiveBuffer == held; }, kWaitMs));
         EXPECT_EQ(rig.A().X, 38);
         // Moves the test's clock by exactly the bound. No byte arrives after this, so the link
         // must scan again on its own.
         rig.Steady += TLinkScanner::kLongestWait;
         EXPECT_TRUE(QTest::qWaitFor([&] { return rig.A().X == 39; }, kWaitMs));
     }},
    {"a clean look-alike stream at 4 KB/s gives exactly its frames",
     [](SocketRig &rig) { ExpectEveryFrameOfASlowStream(rig, PacedStream::Payloads::Lookalike, 0); }},
    {"frames at random places in large frames, with a pause of 10 s inside them, are not taken",
     [](SocketRig &rig) { ExpectEveryFrameOfASlowStream(rig, PacedStream::Payloads::CarryingFrames, 10000); }},
    // Nothing more comes: each header's wait runs out on the steady clock
    // from when it came, and all run out together.
    {"five wrong headers each followed by a position hold the positions no longer than one",
     [](SocketRig &rig) {
         ASSERT_TRUE(rig.ConnectAndHearTheAnswer());
         ASSERT_TRUE(rig.Deliver(PositionExt(kCarA, At(-10, 40, true, 30))));
         // The headers are read at clock 10, 20, 30, 40 and 50, each with its position, whose X
         // runs from 31 to 35. DeliverAt makes sure that a header is read before the clock moves
         // on.
         for (int position = 1; position <= 5; ++position)
             ASSERT_TRUE(DeliverAt(rig, TLinkScanner::TClock(10 * position),
                                   HeaderStart(9, 16000) + PositionExt(kCarA, At(-10 + position, 40, true,
                                                                                 float(30 + position)))));
         EXPECT_EQ(rig.A().X, 30);
         // The last header came at 50 and has now waited the full bound, the earlier ones longer.
         // If the waits ran one after another, this single step would not free the fifth position.
         rig.Steady = TLinkScanner::TClock(50) + TLinkScanner::kLongestWait;
         EXPECT_TRUE(QTest::qWaitFor([&] { return rig.A().X == 35; }, kWaitMs)) << rig.A().X;
     }},
    {"the indicator follows the connection and the goodbye leaves before the close",
     [](SocketRig &rig) {
         ASSERT_TRUE(rig.Connect());
         EXPECT_TRUE(rig.Link.Connected());
         rig.Link.SendLinkByte(true);
         rig.Link.Close();
         EXPECT_FALSE(rig.Shape1.isVisible());
         EXPECT_FALSE(rig.Link.Active());
         // The server logs the goodbye after the link has closed, so the byte must have left
         // before the socket did.
         ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.ServerLog.filter("goodbye: ").isEmpty(); }, kWaitMs));
         // Now the server is the one to close. Set after the first connection, the script is
         // played on the second.
         LinkScript closing;
         closing.Close();
         rig.Server.SetScript(closing);
         ASSERT_TRUE(rig.Connect());
         ASSERT_TRUE(QTest::qWaitFor([&] { return !rig.Shape1.isVisible() && !rig.Link.Active(); }, kWaitMs));
     }},
    {"no link is opened offline, on port 0 or to a closed port, and nothing is shown",
     [](SocketRig &rig) {
         // This database name stands for working offline: no link may be opened with it.
         rig.Database = QStringLiteral("127.0.0.1:None");
         rig.Link.ConnectServerLink();
         EXPECT_FALSE(rig.Link.Active());
         // A usable name again, so that port 0 alone is what keeps the link from opening.
         rig.Database = QStringLiteral("127.0.0.1:/data/base.fdb");
         rig.Link.Port = 0;
         rig.Link.ConnectServerLink();
         EXPECT_FALSE(rig.Link.Active());
         // Listening for a moment and closing again yields a port number on which nothing listens
         // any more.
         QTcpServer closed;
         ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
         const quint16 port = closed.serverPort();
         closed.close();
         TServerLinkHost host = rig.Host();
         host.LinkPortOption = [port] { return int(port); };
         // A link of its own, as the rig's has had its port set to 0.
         TServerLink refused(host, rig.Live, rig.Shape1, rig.LastReceptionTime);
         refused.ConnectServerLink();
         // The attempt may count as active until the refusal arrives, so the check waits for it to
         // end.
         ASSERT_TRUE(QTest::qWaitFor([&] { return !refused.Active(); }, kWaitMs));
         EXPECT_FALSE(rig.Shape1.isVisible());
         EXPECT_FALSE(rig.Log.filter("ClientSocket1: error").isEmpty());
     }},
};

// Runs the table as one test, with the case's name added to a failure's message. A new rig for
// each case gives it a fresh server, link, log and clock, and destroys them before the next
// begins.
TEST(ServerLink, TheLinkOverTheStandInsSocket) {
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        SocketRig rig;
        c.run(rig);
    }
}

} // namespace
