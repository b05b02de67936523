#include "tests/workstation/mainwindow/link/LiveRig.h"
#include "tests/workstation/mainwindow/link/TestFrames.h"

#include <QCoreApplication>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

namespace {

using namespace LiveRig;
using namespace TestFrames;

TDateTime LocalAt(double minutes) {
    return kNowLocal + minutes * OneMinute;
}

bool Logged(const Rig &rig, const QString &part) {
    return rig.Log.filter(part).size() > 0;
}

struct Case {
    const char *name;
    std::function<void(Rig &)> run;
};

// The edge cases of the link, each on a fresh fleet.
const Case kCases[] = {
    {"15 bytes are kept without a scan",
     [](Rig &rig) {
         rig.Receive("<" + QByteArray(14, 'x'));
         EXPECT_EQ(rig.ReceiveBuffer.size(), 15);
     }},
    {"16 bytes without a start marker are emptied",
     [](Rig &rig) {
         rig.Receive(QByteArray(16, 'x'));
         EXPECT_TRUE(rig.ReceiveBuffer.isEmpty());
     }},
    {"stray bytes and a frame go in one call",
     [](Rig &rig) {
         const TLinkReadResult result =
             rig.Receive("\x01\x02\x03" + PositionExt(kCarA, At(-1, 40, true, 38)));
         EXPECT_TRUE(rig.ReceiveBuffer.isEmpty());
         EXPECT_EQ(rig.A().X, 38);
         EXPECT_DOUBLE_EQ(rig.A().LastTime, LocalAt(-1));
         EXPECT_EQ(result.LastReception, rig.Clock);
     }},
    {"a frame and the head of the next leave that head",
     [](Rig &rig) {
         const QByteArray second = PositionExt(kCarB, At(-1, 40, true, 39));
         rig.Receive(PositionExt(kCarA, At(-1, 40, true, 38)) + second.left(20));
         EXPECT_EQ(rig.ReceiveBuffer, second.left(20));
         EXPECT_EQ(rig.B().X, 0);
         rig.Receive(second.mid(20));
         EXPECT_EQ(rig.B().X, 39);
         EXPECT_TRUE(rig.ReceiveBuffer.isEmpty());
     }},
    {"a wrong end marker is skipped and the next start inside is tried",
     [](Rig &rig) {
         const QByteArray inner = PositionExt(kCarB, At(-1, 40, true, 39));
         rig.Receive(Frame(3, kCarA, QByteArray(10, 'x') + inner + QByteArray(10, 'x'), '#'));
         EXPECT_EQ(rig.A().X, 0);
         EXPECT_EQ(rig.B().X, 39);
         EXPECT_TRUE(rig.ReceiveBuffer.isEmpty());
     }},
    {"the first extended kind 25 minutes ahead is not applied, the second is",
     [](Rig &rig) {
         Fix ahead = At(25, 40, true, 38);
         ahead.Satellites = 5;
         const TLinkReadResult result = rig.Receive(PositionExt(kCarA, ahead));
         EXPECT_EQ(rig.A().X, 0);
         EXPECT_EQ(rig.A().LastTime, 0);
         EXPECT_EQ(rig.A().Satellites, 5);
         EXPECT_EQ(rig.Sink.Refreshes.size(), 1u);
         EXPECT_EQ(result.LastReception, rig.Clock);
         rig.Receive(PositionExt2(kCarA, ahead));
         EXPECT_EQ(rig.A().X, 38);
         EXPECT_DOUBLE_EQ(rig.A().LastTime, LocalAt(25));
     }},
    {"an equal time is applied by the third extended kind only",
     [](Rig &rig) {
         rig.A().LastTime = UTCToLocal(At(-2).Time);
         rig.Receive(PositionExt(kCarA, At(-2, 40, true, 38)) + PositionExt2(kCarA, At(-2, 40, true, 38)));
         EXPECT_EQ(rig.A().X, 0);
         rig.Receive(PositionExt3(kCarA, At(-2, 40, true, 38)));
         EXPECT_EQ(rig.A().X, 38);
         rig.Receive(PositionExt3(kCarA, At(-3, 40, true, 39)));
         EXPECT_EQ(rig.A().X, 38) << "an older frame of the third kind changes nothing";
     }},
    {"an older position of the first kind moves the object but keeps its time",
     [](Rig &rig) {
         rig.A().LastTime = LocalAt(-1);
         Fix older = At(-10, 55, true, 38);
         older.Course = 200;
         older.Satellites = 7;
         const TLinkReadResult result = rig.Receive(Position(kCarA, older, 1.5f, 2.5f));
         EXPECT_EQ(rig.A().X, 38);
         EXPECT_EQ(rig.A().Speed, 55);
         EXPECT_EQ(rig.A().Course, 200);
         EXPECT_EQ(rig.A().Satellites, 7);
         EXPECT_EQ(rig.A().Tail.size(), 1u);
         EXPECT_EQ(rig.A().Sensors[1].Value, 1.5f);
         EXPECT_EQ(rig.A().Sensors[2].Value, 2.5f);
         EXPECT_DOUBLE_EQ(rig.A().LastTime, LocalAt(-1));
         EXPECT_EQ(result.LastReception, rig.Clock);
     }},
    {"sensor values of the extended kinds by key and input",
     [](Rig &rig) {
         ExtValues values;
         values.Digital = 0x09; // inputs 0 and 3
         values.Analog[2] = 4.25f;
         values.Voltage1 = 12.5f, values.Level11 = 100, values.Level12 = 50;
         values.Voltage2 = 24.5f, values.Level21 = 30, values.Level22 = 20;
         rig.Receive(PositionExt(kCarA, At(-1), values) + PositionExt2(kCarB, At(-1), values));
         for (TSMovePoint *object : {&rig.A(), &rig.B()}) {
             const bool second = object == &rig.B();
             TSensorInfoSet &s = object->Sensors;
             EXPECT_EQ(s[21].Value, 8) << "the bit's own value";
             EXPECT_EQ(s[22].Value, 4.25f);
             EXPECT_EQ(s[23].Value, 0) << "input 5";
             EXPECT_EQ(s[24].Value, 42) << "a kind no frame touches";
             EXPECT_EQ(s[1000].Value, 12.5f);
             EXPECT_EQ(s[1001].Value, 150);
             EXPECT_EQ(s[1002].Value, 100);
             EXPECT_EQ(s[1003].Value, 50);
             EXPECT_EQ(s[2000].Value, second ? 24.5f : 0);
             EXPECT_EQ(s[2001].Value, second ? 50 : 0);
             EXPECT_EQ(s[2002].Value, second ? 30 : 0);
             EXPECT_EQ(s[2003].Value, second ? 20 : 0);
         }
     }},
    {"the tail keeps eight points and shrinks without navigation",
     [](Rig &rig) {
         for (int point = 0; point < 9; ++point)
             rig.Receive(PositionExt3(kCarA, At(point - 20, 40, true, float(point))));
         ASSERT_EQ(rig.A().Tail.size(), 8u);
         EXPECT_EQ(rig.A().Tail.front().X, 1);
         EXPECT_EQ(rig.A().Tail.back().X, 8);
         EXPECT_EQ(rig.A().Tail.back().Time, rig.Clock);
         rig.Receive(PositionExt3(kCarA, At(-10, 0, true)));
         EXPECT_EQ(rig.A().Tail.size(), 7u) << "standing";
         for (int point = 0; point < 7; ++point)
             rig.Receive(PositionExt3(kCarA, At(point - 9, 40, false)));
         EXPECT_TRUE(rig.A().Tail.empty());
     }},
    {"course bytes 255 and 0",
     [](Rig &rig) {
         Fix fix = At(-1);
         fix.Course = 255;
         rig.Receive(PositionExt3(kCarA, fix));
         EXPECT_NEAR(rig.A().Course, 360.5, 1e-3);
         fix.Course = 0;
         rig.Receive(PositionExt(kCarB, fix));
         EXPECT_EQ(rig.B().Course, 0.5f);
     }},
    {"events with reaction 0 or an unknown reaction leave no trace",
     [](Rig &rig) {
         const TLinkReadResult result =
             rig.Receive(Event(kCarA, kNowUtc, 0, 2) + Event(kCarA, kNowUtc, 99, 2));
         EXPECT_TRUE(rig.Sink.Events.empty());
         EXPECT_EQ(rig.Sink.Sounds, 0);
         EXPECT_TRUE(rig.Sink.Refreshes.empty());
         EXPECT_TRUE(rig.A().Sensors[3].StatusText.isEmpty());
         EXPECT_FALSE(result.LastReception);
         EXPECT_TRUE(Logged(rig, QStringLiteral("MAROB:dtEvent: OBJ=1001")));
     }},
    {"an event without a message text changes the state only",
     [](Rig &rig) {
         rig.Receive(Event(kCarA, kNowUtc, kStateOnly, 2));
         EXPECT_TRUE(rig.Sink.Events.empty());
         EXPECT_EQ(rig.Sink.Sounds, 0);
         EXPECT_EQ(rig.A().Sensors[3].StatusText, QStringLiteral("Quiet state"));
         EXPECT_EQ(rig.A().Sensors[3].StatusColor, 0x000080FFu);
         EXPECT_EQ(rig.A().Sensors[3].StatusTextColor, 0x00FF0000u);
         EXPECT_EQ(rig.Sink.Refreshes.size(), 1u);
     }},
    {"event codes 2, 999 and 2005 and their log records",
     [](Rig &rig) {
         rig.Receive(Event(kCarA, 46000.5, kLogAndState, 2, 1.25f, 2.75f) +
                     Event(kCarA, 46000.5, kLogAndState, 999) + Event(kCarA, 46000.5, kLogAndState, 2005));
         EXPECT_EQ(rig.A().Sensors[3].StatusText, QStringLiteral("Alarm state"));
         EXPECT_EQ(rig.A().Sensors[1000].StatusText, QStringLiteral("Alarm state"));
         int changed = 0;
         for (const auto &[key, sensor] : rig.A().Sensors)
             changed += sensor.StatusText.isEmpty() ? 0 : 1;
         EXPECT_EQ(changed, 2) << "code 2005 changes nothing";
         ASSERT_EQ(rig.Sink.Events.size(), 3u);
         EXPECT_EQ(rig.Sink.Sounds, 3);
         const TEventLogRec &first = rig.Sink.Events[0];
         EXPECT_EQ(first.ObjectId, kCarA);
         EXPECT_EQ(first.EventCode, 2u);
         EXPECT_EQ(double{first.Time}, 46000.5) << "UTC as received"; // a copy: the field is not aligned
         EXPECT_EQ(first.ReactionId, kLogAndState);
         EXPECT_EQ(first.X, 1.25f);
         EXPECT_EQ(first.Y, 2.75f);
         EXPECT_EQ(rig.Sink.Refreshes.size(), 1u) << "once per scan";
     }},
    {"event codes 100, 200 and 550 colour the record",
     [](Rig &rig) {
         rig.Live.ShowNotMovingState = true;
         rig.Receive(Event(kCarA, kNowUtc, kLogAndState, 100) + Event(kCarA, kNowUtc, kStateOnly, 200) +
                     Event(kCarA, kNowUtc, kIdle, 550) + Event(kCarB, kNowUtc, kStateOnly, 550));
         EXPECT_EQ(rig.A().NavColor, 0x000080FFu);
         EXPECT_EQ(rig.A().NavTextColor, 0x00FF0000u);
         EXPECT_EQ(rig.A().StateColor, 0x000080FFu);
         EXPECT_EQ(rig.A().StateFlag, 1);
         EXPECT_EQ(rig.A().LabelColor, 0xFFFFFFu);
         EXPECT_EQ(rig.A().LabelTextColor, 0u);
         EXPECT_EQ(rig.B().StateFlag, 0);
         EXPECT_EQ(rig.B().LabelColor, 0xFFu);
         EXPECT_EQ(rig.B().LabelTextColor, 0xFFFFu);
     }},
    {"the idle flag is left alone while the option is off",
     [](Rig &rig) {
         rig.Receive(PositionExt3(kCarA, At(-1), {true, 0, 0, {}}));
         EXPECT_EQ(rig.A().StateFlag, 0);
         EXPECT_EQ(rig.A().LabelColor, 0x0000FFFFu);
     }},
    {"a new driver of A while B is on show shows no photo",
     [](Rig &rig) {
         rig.Sink.Selected = kCarB;
         rig.Receive(PositionExt3(kCarA, At(-2), {false, 0, 77, {}}));
         EXPECT_EQ(rig.A().DriverCode, 77u);
         EXPECT_TRUE(rig.Sink.Photos.empty());
         EXPECT_EQ(rig.Sink.Refreshes, std::vector<quint64>{kCarB});
         rig.Receive(PositionExt3(kCarB, At(-2), {false, 0, 88, {}}));
         ASSERT_EQ(rig.Sink.Photos.size(), 1u);
         EXPECT_EQ(rig.Sink.Photos[0], &rig.B());
         rig.Receive(PositionExt3(kCarB, At(-1), {false, 0, 88, {}}));
         EXPECT_EQ(rig.Sink.Photos.size(), 1u) << "the same driver again";
     }},
    {"the third kind's items and output",
     [](Rig &rig) {
         rig.Receive(PositionExt3(kCarA, At(-1), {true, 0x05, 0, {{1002, 7.5f}, {777, 1.0f}, {21, 3.0f}}}));
         EXPECT_EQ(rig.A().Sensors[1002].Value, 7.5f);
         EXPECT_EQ(rig.A().Sensors[21].Value, 3.0f);
         EXPECT_EQ(rig.A().Sensors.count(777), 0u);
         EXPECT_EQ(rig.A().Outputs[0].State, 5) << "without the idle bit";
         EXPECT_EQ(rig.A().Outputs[0].Name, QCoreApplication::translate("LiveUpdates", "It is on"));
         EXPECT_EQ(rig.A().Outputs[0].Color, 0x8000u);
         EXPECT_EQ(rig.A().Outputs[0].TextColor, 0xFFFFu);
         rig.Receive(PositionExt(kCarA, At(0)));
         EXPECT_EQ(rig.A().Outputs[0].State, 0);
         EXPECT_EQ(rig.A().Outputs[0].Name, QCoreApplication::translate("LiveUpdates", "It is off"));
         EXPECT_EQ(rig.A().Outputs[0].Color, kEditColor);
         EXPECT_EQ(rig.A().Outputs[0].TextColor, kEditFontColor);
     }},
    {"a timed-out shown node comes back at once, other icons wait",
     [](Rig &rig) {
         rig.Sink.Images[&rig.NodeA] = 4;
         rig.Receive(PositionExt3(kCarA, At(-5)));
         EXPECT_EQ(rig.Sink.Images[&rig.NodeA], 4) << "five minutes old is still timed out";
         rig.Receive(PositionExt3(kCarA, At(-1)));
         EXPECT_EQ(rig.Sink.Images[&rig.NodeA], 1);
         rig.A().ShowOnMap = true;
         rig.Sink.Images[&rig.NodeA] = 4;
         rig.Receive(PositionExt(kCarA, At(-0.5, 0, false)));
         EXPECT_EQ(rig.Sink.Images[&rig.NodeA], 6);
         rig.Sink.Images[&rig.NodeA] = 3;
         rig.Receive(PositionExt3(kCarA, At(-0.2)));
         EXPECT_EQ(rig.Sink.Images[&rig.NodeA], 3);
     }},
    {"short and oversized headers are skipped, non-finite frames dropped, all logged",
     [](Rig &rig) {
         QByteArray stray("<x\x03\x00\xFF\xFF", 6);
         stray.append(QByteArray(8, '\0'));
         Fix nan = At(-1);
         nan.Time = std::numeric_limits<double>::quiet_NaN();
         rig.Receive(Frame(3, kCarA, QByteArray(49, '\0')) + stray + PositionExt3(kCarA, nan) +
                     PositionExt3(kCarA, At(-1), {false, 0, 0, {{1, 1}}}, 3) +
                     PositionExt(kCarB, At(-1, 40, true, 39)));
         EXPECT_EQ(rig.A().LastTime, 0);
         EXPECT_EQ(rig.A().X, 0);
         EXPECT_EQ(rig.B().X, 39);
         EXPECT_TRUE(rig.ReceiveBuffer.isEmpty());
         // A length its kind's layout cannot have starts no frame: its bytes
         // are skipped, never decoded.
         EXPECT_TRUE(Logged(rig, QStringLiteral("bytes skipped")));
         EXPECT_FALSE(Logged(rig, QStringLiteral("payload shorter than its layout")));
         EXPECT_FALSE(Logged(rig, QStringLiteral("sensor items beyond the payload")));
         // The stray one and the misread second "<" of the short frame.
         EXPECT_TRUE(Logged(rig, QStringLiteral("2 headers announced too long frames")));
         EXPECT_TRUE(Logged(rig, QStringLiteral("time not usable")));
     }},
    {"the earliest and latest usable times pass the time conversion",
     [](Rig &rig) {
         Fix latest = At(0, 40, true, 38);
         latest.Time = kLatestFrameTime - OneMinute;
         Fix earliest = At(0, 40, true, 39);
         earliest.Time = kEarliestFrameTime;
         rig.Receive(PositionExt2(kCarA, latest) + Position(kCarB, earliest));
         EXPECT_EQ(rig.A().X, 38);
         EXPECT_GT(rig.A().LastTime, kLatestFrameTime - 1);
         EXPECT_EQ(rig.B().X, 39);
         EXPECT_EQ(rig.B().LastTime, 0);
     }},
    {"the reception time moves only on position frames",
     [](Rig &rig) {
         EXPECT_FALSE(rig.Receive(Event(kCarA, kNowUtc, kLogAndState, 2)).LastReception);
         EXPECT_FALSE(rig.Receive(ConnAlive(kCarA)).LastReception);
         EXPECT_TRUE(Logged(rig, QStringLiteral("MAROB:dtConnAlive: OBJ=1001")));
         EXPECT_FALSE(rig.Receive(Position(4242, At(-1))).LastReception) << "unknown object, first kind";
         EXPECT_FALSE(rig.Receive(Frame(2, kCarA, QByteArray(60, '\0'))).LastReception);
         EXPECT_EQ(rig.Receive(PositionExt(4242, At(-1))).LastReception, rig.Clock) << "unknown object";
         EXPECT_EQ(rig.Receive(PositionExt3(4242, At(-1))).LastReception, rig.Clock);
     }},
    {"a read started from inside the scan does nothing and loses nothing",
     [](Rig &rig) {
         int nested = 0;
         rig.Sink.OnEvent = [&rig, &nested] {
             rig.Live.ParseServerData(rig.ReceiveBuffer);
             ++nested;
         };
         rig.Receive(Event(kCarA, kNowUtc, kLogAndState, 2) + PositionExt(kCarA, At(-1, 40, true, 38)) +
                     Event(kCarB, kNowUtc, kLogOnly, 7) + PositionExt(kCarB, At(-1, 40, true, 39)));
         EXPECT_EQ(nested, 2);
         EXPECT_EQ(rig.Sink.Events.size(), 2u);
         EXPECT_EQ(rig.A().X, 38);
         EXPECT_EQ(rig.B().X, 39);
         EXPECT_TRUE(rig.ReceiveBuffer.isEmpty());
     }},
    {"a run of garbage is counted in one line when it ends, however many reads it spans",
     [](Rig &rig) {
         QRandomGenerator random(63);
         qsizetype received = 0;
         const auto garbage = [&](qsizetype size) {
             for (qsizetype sent = 0; sent < size; sent += 4000) {
                 QByteArray block(4000, '\0');
                 received += block.size();
                 random.fillRange(reinterpret_cast<quint32 *>(block.data()), block.size() / 4);
                 rig.Receive(block);
             }
         };
         const QRegularExpression skipped(QStringLiteral("(\\d+) bytes skipped"));
         const auto runs = [&rig] { return rig.Log.filter(QStringLiteral("bytes skipped")); };
         garbage(2 << 20);
         EXPECT_TRUE(runs().isEmpty()) << "the run goes on";
         rig.Receive(ConnAlive(kCarA));
         ASSERT_EQ(runs().size(), 1);
         EXPECT_EQ(skipped.match(runs()[0]).captured(1).toLongLong(), received);
         EXPECT_TRUE(runs()[0].contains(QStringLiteral("announces")));
         EXPECT_LT(rig.Log.indexOf(runs()[0]), rig.Log.indexOf(QStringLiteral("MAROB:dtConnAlive: OBJ=1001")))
             << "the run is told before the frame that ends it";
         received = 0;
         garbage(40000);
         rig.Receive(ConnAlive(kCarA) + ConnAlive(kCarA));
         ASSERT_EQ(runs().size(), 2) << "frames in a row end no run";
         EXPECT_EQ(skipped.match(runs()[1]).captured(1).toLongLong(), received);
         {
             TLinkFaultLog log;
             log.Skipped(5, 0, {});
             log.Skipped(7, 1, QStringLiteral("first"));
         }
         ASSERT_EQ(runs().size(), 3) << "a run still open when the log ends";
         EXPECT_TRUE(runs()[2].contains(QStringLiteral(" 12 bytes skipped; 1 headers announced too long frames (first)")));
     }},
};

TEST(LiveUpdates, EdgeCasesOfTheLink) {
    for (const Case &c : kCases) {
        SCOPED_TRACE(c.name);
        Rig rig;
        c.run(rig);
    }
}

} // namespace
