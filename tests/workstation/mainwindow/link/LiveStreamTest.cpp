#include "tests/workstation/mainwindow/link/LiveRig.h"
#include "tests/workstation/mainwindow/link/TestFrames.h"

#include "platform/i18n/Translation.h"
#include "tests/support/QtPrinters.h"

#include <QBuffer>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>

namespace {

using namespace LiveRig;
using namespace TestFrames;

// The course turns with the longitude, so that frame after frame every field differs.
Fix Turning(double minutes, quint16 speed, bool valid, float x) {
    Fix fix = At(minutes, speed, valid, x);
    fix.Course = quint8(int(x * 3) & 0xFF);
    return fix;
}

// Every kind of frame, garbage between them and a stray start marker.
QByteArray MixedStream() {
    ExtValues values;
    values.Digital = 0x0F;
    values.Analog[2] = 2.5f;
    values.Output = 1;
    values.Voltage1 = 12, values.Level11 = 10, values.Level12 = 20;
    QByteArray stream = "\x11<<" + Position(kCarA, Turning(-30, 20, true, 1), 3, 4);
    stream += "<\x03\x00" + Event(kCarA, kNowUtc, kLogAndState, 2) + Event(kCarB, kNowUtc, kStateOnly, 999);
    for (int step = 0; step < 10; ++step) {
        stream += PositionExt(kCarB, Turning(step - 20, 30, step % 3 != 0, float(step)), values);
        stream += PositionExt2(kMan, Turning(step - 20, 10, true, float(step)), values);
        stream += PositionExt3(kCarA, Turning(step - 20, 50, true, float(step)),
                               {step % 2 == 0, 3, quint32(step / 4), {{1002, float(step)}, {22, 1}}});
        stream += ConnAlive();
        stream += QByteArray(step, '<');
    }
    stream += Frame(3, kCarA, QByteArray(10, '\0')) + Event(kCarB, kNowUtc, kLogOnly, 100);
    return stream;
}

// Bytes without a "<", enough to complete any misread header.
QByteArray Flush() {
    return QByteArray(kMaxFramePayload + kFrameOverhead, 'z');
}

QString LiveFields(const Rig &rig) {
    QString text;
    for (const auto &[id, o] : rig.Objects) {
        text += QStringLiteral("%1 %2 %3 %4 %5 %6 %7 %8 %9 |")
                    .arg(id)
                    .arg(o.X)
                    .arg(o.Y)
                    .arg(o.Speed)
                    .arg(o.Course)
                    .arg(o.LastTime, 0, 'f', 9)
                    .arg(o.Satellites)
                    .arg(o.NavValid)
                    .arg(o.DriverCode);
        for (const TCoordPoint &point : o.Tail)
            text += QStringLiteral(" %1,%2").arg(point.X).arg(point.Y);
        for (const auto &[key, sensor] : o.Sensors)
            text += QStringLiteral(" %1=%2%3").arg(key).arg(sensor.Value).arg(sensor.StatusText);
        text += QStringLiteral(" out=%1%2\n")
                    .arg(o.Outputs.begin()->second.State)
                    .arg(o.Outputs.begin()->second.Name);
    }
    for (const TEventLogRec &event : rig.Sink.Events)
        text +=
            QStringLiteral("event %1 %2 %3\n").arg(event.ObjectId).arg(event.EventCode).arg(event.ReactionId);
    return text;
}

TEST(LiveStream, TheSameStreamCutAtEveryByteGivesTheSameRecords) {
    const QByteArray frames = MixedStream();
    const QByteArray stream = frames + Flush();
    Rig whole;
    whole.Receive(stream);
    const QString expected = LiveFields(whole);
    ASSERT_EQ(whole.Sink.Events.size(), 2u);
    ASSERT_NE(whole.Objects[kMan].LastTime, 0);
    for (int cut = 1; cut < frames.size() + 20; ++cut) {
        Rig pieces;
        pieces.Receive(stream.left(cut));
        pieces.Receive(stream.mid(cut));
        ASSERT_EQ(LiveFields(pieces), expected) << "cut at " << cut;
        ASSERT_EQ(pieces.ReceiveBuffer, whole.ReceiveBuffer) << "cut at " << cut;
    }
    Rig bytes;
    for (const char byte : frames)
        bytes.Receive(QByteArray(1, byte));
    bytes.Receive(Flush());
    EXPECT_EQ(LiveFields(bytes), expected) << "one byte at a time";
}

// A socket's buffer that tells how much each read took.
class CountingBuffer : public QBuffer {
public:
    std::vector<qint64> Reads;

protected:
    qint64 readData(char *data, qint64 size) override {
        const qint64 read = QBuffer::readData(data, size);
        Reads.push_back(read);
        return read;
    }
};

TEST(LiveStream, ABurstIsReadInBlocksOf4000WithAScanAfterEach) {
    QByteArray burst;
    for (int step = 0; burst.size() < 10000; ++step)
        burst += PositionExt3(kCarA, Turning(step - 500, 30, true, float(step)), {false, 0, 0, {}});
    burst.truncate(10000);
    CountingBuffer socket;
    socket.setData(burst);
    socket.open(QIODevice::ReadOnly);
    Rig rig;
    const TLinkReadResult result = rig.Live.ReadAvailable(socket, rig.ReceiveBuffer);
    EXPECT_EQ(socket.Reads, (std::vector<qint64>{4000, 4000, 2000}));
    EXPECT_EQ(rig.Sink.Refreshes.size(), 3u) << "one scan after each block";
    EXPECT_EQ(result.LastReception, rig.Clock);
    const int frameSize = 43;
    EXPECT_EQ(rig.ReceiveBuffer.size(), 10000 % frameSize) << "only the cut-off last frame waits";
    EXPECT_EQ(rig.A().X, float(10000 / frameSize - 1));
}

TEST(LiveStream, FiveBytesWaitForMoreBeforeAScan) {
    const QByteArray frame = PositionExt3(kCarA, Turning(-1, 30, true, 5), {});
    QBuffer socket;
    socket.setData(frame);
    socket.open(QIODevice::ReadOnly);
    Rig rig;
    rig.ReceiveBuffer = QByteArray(5, 'x');
    rig.Live.ReadAvailable(socket, rig.ReceiveBuffer);
    EXPECT_EQ(rig.A().X, 5);
    EXPECT_TRUE(rig.ReceiveBuffer.isEmpty());
}

TEST(LiveStream, OutputNamesAreTranslated) {
    ASSERT_TRUE(Translation::SetLanguage(QStringLiteral("ru")));
    Rig rig;
    rig.Receive(PositionExt3(kCarA, Turning(-2, 30, true, 5), {false, 1, 0, {}}));
    EXPECT_EQ(rig.A().Outputs[0].Name, QStringLiteral("Включен"));
    rig.Receive(PositionExt3(kCarA, Turning(-1, 30, true, 5), {false, 0, 0, {}}));
    EXPECT_EQ(rig.A().Outputs[0].Name, QStringLiteral("Выключен"));
    Translation::SetLanguage(QStringLiteral("en"));
}

// A header of a type the link ignores, announcing `length` payload bytes.
QByteArray Header(quint16 length) {
    const quint16 type = 9;
    QByteArray header("<<");
    header.append(reinterpret_cast<const char *>(&type), 2).append(reinterpret_cast<const char *>(&length), 2);
    return header + QByteArray(8, '\0');
}

QByteArray Noise(qsizetype size, quint32 seed) {
    QByteArray noise(size, '\0');
    QRandomGenerator(seed).fillRange(reinterpret_cast<quint32 *>(noise.data()), size / 4);
    return noise;
}

// Garbage of several shapes, then three events among keep-alives, as a
// link delivers them: every event arrives, the first as soon as it is
// whole, long before a false start's announced length has come; the
// garbage is told in one line, before the frame that ends it.
TEST(LiveStream, FramesAfterGarbageArriveAsSoonAsTheyAreWhole) {
    const QByteArray first = Event(kCarA, kNowUtc, kLogOnly, 1);
    const QByteArray events =
        first + ConnAlive() + Event(kCarB, kNowUtc, kLogOnly, 2) + ConnAlive() + Event(kMan, kNowUtc, kLogOnly, 3);
    QByteArray keepAlives;
    for (int beat = 0; beat < 20; ++beat)
        keepAlives += ConnAlive();
    // Any frame, the longest of a fixed layout among them, is whole within this.
    const qsizetype legalFrame = PositionExt2(kCarA, {}).size();
    const struct {
        const char *name;
        QByteArray garbage;
    } cases[] = {
        {"random bytes", Noise(2 << 20, 109)},
        {"a plausible header", Noise(4000, 7) + Header(10000)},
        // Its length puts its end on the last event's second ">", followed by a keep-alive's "<".
        {"a header with a false end", Noise(4000, 8) + Header(quint16(events.size() - 1))},
        {"all of them", Noise(100000, 9) + Header(10000) + "<" + Header(quint16(events.size() + 14))},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        for (qsizetype at = 0; at < c.garbage.size(); at += 4000)
            rig.Receive(c.garbage.mid(at, 4000));
        EXPECT_TRUE(rig.Sink.Events.empty());
        const QByteArray stream = events + keepAlives;
        qsizetype firstAppliedAt = -1;
        for (qsizetype at = 0; at < stream.size(); at += 8) {
            rig.Receive(stream.mid(at, 8));
            if (firstAppliedAt < 0 && !rig.Sink.Events.empty())
                firstAppliedAt = std::min(at + 8, stream.size());
        }
        ASSERT_EQ(rig.Sink.Events.size(), 3u) << rig.Log.join('\n').toStdString();
        EXPECT_EQ(rig.Sink.Events[0].ObjectId, kCarA);
        EXPECT_EQ(rig.Sink.Events[2].ObjectId, kMan);
        EXPECT_LE(firstAppliedAt, first.size() + legalFrame);
        const QStringList runs = rig.Log.filter(QStringLiteral("bytes skipped"));
        ASSERT_EQ(runs.size(), 1) << runs.join('|').toStdString();
        EXPECT_TRUE(runs[0].contains(QStringLiteral(" %1 bytes skipped").arg(c.garbage.size())))
            << runs[0].toStdString();
        EXPECT_LT(rig.Log.indexOf(runs[0]), rig.Log.indexOf(QStringLiteral("MAROB:dtEvent: OBJ=%1").arg(kCarA)));
    }
}

} // namespace

namespace {

using namespace LiveRig;
using namespace TestFrames;

// A value whose four bytes are given.
float FromBytes(const char (&bytes)[5]) {
    float value;
    std::memcpy(&value, bytes, sizeof value);
    return value;
}

// The line each applied frame leaves in the log.
QString AppliedLine(const char *type, quint64 id) {
    return QStringLiteral("MAROB:%1: OBJ=%2").arg(QLatin1String(type)).arg(id);
}

// Streams of valid frames whose payloads hold the link's markers: "<" as
// the third byte of a tank at 47.0-47.25 l, a battery at 11.75-11.81 V or
// values such as 188 and 752, "<<" and ">>" whole, and frames of the kinds
// the link ignores that carry a whole frame. However the stream arrives,
// every frame is applied and nothing else: no piece of a payload passes for
// a frame, no byte counts as garbage.
TEST(LiveStream, PayloadsHoldingTheMarkersCostNoFrame) {
    const float opens = FromBytes("<<<<"), closes = FromBytes(">>>>"), mixed = FromBytes("<>><");
    // Each value is the next-to-last item: the word after its "<" is then the
    // last item's small identifier, 0, and puts a frame's end on the frame's own ">>".
    const auto items = [](float value) { return Ext3Values{false, 1, 7, {{1002, value}, {1000, 12.5f}}}; };
    Fix marked = At(-1);
    marked.Course = '<';
    marked.Satellites = '>';
    marked.Valid = false;
    ExtValues values;
    values.Voltage1 = 11.8f, values.Level11 = 47.0f, values.Level12 = opens;
    values.Voltage2 = closes, values.Level21 = mixed, values.Level22 = 752;
    values.Analog[0] = closes, values.Analog[3] = opens;
    values.Digital = '<';
    values.Output = '>';
    const QByteArray event = Event(kCarB, kNowUtc, kLogOnly, 0x3E3E, opens, closes);
    const struct {
        const char *name;
        QByteArray stream;
        QStringList applied;
        float tank; // sensor 1002 of car A at the end
    } cases[] = {
        {"tank and battery values in the third extended kind",
         PositionExt3(kCarA, At(-6), items(47.0f)) + PositionExt3(kCarA, At(-5), items(47.2f)) +
             PositionExt3(kCarA, At(-4), items(11.75f)) + PositionExt3(kCarA, At(-3), items(11.8f)) +
             PositionExt3(kCarA, At(-2), items(188)) + PositionExt3(kCarA, At(-1), items(752)),
         QStringList(6, AppliedLine("dtPositionExt3", kCarA)), 752},
        {"markers in every field of the other kinds",
         Position(kCarB, marked, opens, closes) + event + PositionExt(kMan, marked, values) +
             PositionExt2(kMan, marked, values) + ConnAlive(0x3E3E3E3E3C3C3C3Cull) +
             PositionExt3(kCarA, marked, {true, '<', 0x3E3E3C3C, {{1002, mixed}, {1003, 47.0f}, {3, closes}}}),
         {AppliedLine("dtPosition", kCarB), AppliedLine("dtEvent", kCarB), AppliedLine("dtPositionExt", kMan),
          AppliedLine("dtPositionExt2", kMan), AppliedLine("dtConnAlive", 0x3E3E3E3E3C3C3C3Cull),
          AppliedLine("dtPositionExt3", kCarA)},
         mixed},
        {"kinds the link ignores carrying whole frames",
         Frame(2, kCarA, event) + Frame(5, kCarA, "<" + ConnAlive()) + Frame(9, kCarA, event + ">>") +
             PositionExt3(kCarA, At(-1), items(47.0f)),
         {AppliedLine("dtPositionExt3", kCarA)}, 47.0f},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const auto check = [&c](Rig &rig, const std::string &how) {
            EXPECT_EQ(rig.Log.filter(QStringLiteral("OBJ=")), c.applied) << how;
            EXPECT_TRUE(rig.Log.filter(QStringLiteral("skipped")).isEmpty()) << how;
            EXPECT_TRUE(rig.ReceiveBuffer.isEmpty()) << how;
            EXPECT_EQ(rig.A().Sensors[1002].Value, c.tank) << how;
        };
        {
            Rig whole;
            whole.Receive(c.stream);
            check(whole, "whole");
        }
        for (int cut = 1; cut < c.stream.size(); ++cut) {
            Rig pieces;
            pieces.Receive(c.stream.left(cut));
            pieces.Receive(c.stream.mid(cut));
            check(pieces, "cut at " + std::to_string(cut));
            if (HasFailure())
                return;
        }
        for (const int piece : {1, 5, 8, 13, 100}) {
            Rig pieces;
            for (qsizetype at = 0; at < c.stream.size(); at += piece)
                pieces.Receive(c.stream.mid(at, piece));
            check(pieces, "in pieces of " + std::to_string(piece));
        }
    }
}

// Garbage ends a connection; the next one starts with a frame whose payload
// holds a frame's shape (a tank at 47 l before a small sensor number): the
// emptied buffer is in step again, and the frame is applied.
TEST(LiveStream, ANewConnectionStartsInStep) {
    Rig rig;
    rig.Receive("garbage" + PositionExt3(kCarA, At(-2), {false, 1, 7, {{1002, 1}}}).left(30));
    rig.ReceiveBuffer.clear();
    rig.Live.StartStream();
    rig.Receive(PositionExt3(kCarA, At(-1), {false, 1, 7, {{1002, 47.0f}, {1000, 12.5f}}}));
    EXPECT_EQ(rig.A().Sensors[1002].Value, 47.0f);
    EXPECT_TRUE(rig.ReceiveBuffer.isEmpty());
}

} // namespace

// After garbage, a position whose last bytes begin a header of the third
// extended kind waits for that header's item count. The link ends while an
// event before it is being applied (a handler that runs the event loop):
// once that scan is done, the position is applied and the buffer emptied,
// and the next connection starts in step.
TEST(LiveStream, TheLinksEndDuringAScanIsDoneWhenTheScanEnds) {
    Rig rig;
    const QByteArray itemsHeader = HeaderStart(dtPositionExt3, 39);
    QByteArray held = EndingIn(PositionExt(kCarA, At(-1, 30, true, 38)), itemsHeader);
    rig.Receive("xyz" + held);
    ASSERT_EQ(rig.ReceiveBuffer, held) << "held for the item count";
    rig.Receive(QByteArray(20, '\x11') + Event(kCarA, kNowUtc, kLogOnly, 7));
    EXPECT_EQ(rig.A().X, 38) << "bytes that cannot be the count let it go";

    held = EndingIn(PositionExt(kCarA, At(0, 30, true, 39)), itemsHeader);
    int ends = 0;
    rig.Sink.OnEvent = [&] {
        if (ends++ == 0)
            rig.Live.EndStream(rig.ReceiveBuffer);
    };
    rig.Receive(Event(kCarA, kNowUtc, kLogOnly, 7) + "xyz" + held);
    EXPECT_EQ(rig.A().X, 39);
    EXPECT_TRUE(rig.ReceiveBuffer.isEmpty());
    rig.Receive(PositionExt3(kCarA, At(1), {false, 1, 7, {{1002, 47.0f}, {1000, 12.5f}}}));
    EXPECT_EQ(rig.A().Sensors[1002].Value, 47.0f) << "in step again";
}
