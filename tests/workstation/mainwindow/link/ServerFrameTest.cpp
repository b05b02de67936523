#include "workstation/mainwindow/link/ServerFrame.h"
#include "workstation/mainwindow/link/FrameDecoders.h"
#include "workstation/mainwindow/link/LinkBytes.h"

#include "tests/workstation/mainwindow/link/GarbledStream.h"
#include "tests/workstation/mainwindow/link/LookalikeFrames.h"
#include "tests/workstation/mainwindow/link/ScanFeed.h"
#include "tests/workstation/mainwindow/link/TestFrames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iostream>
#include <iterator>
#include <limits>
#include <map>
#include <ostream>
#include <string>

namespace {

using namespace TestFrames;

TScanResult Scan(const QByteArray &bytes) {
    return ScanServerData(reinterpret_cast<const std::uint8_t *>(bytes.constData()),
                          std::size_t(bytes.size()));
}

const std::uint8_t *Data(const QByteArray &bytes) {
    return reinterpret_cast<const std::uint8_t *>(bytes.constData());
}

TFrameRef HeaderOf(const QByteArray &frame) {
    TServerFrame header;
    std::memcpy(&header, frame.constData(), sizeof header);
    return {0, header.Type, header.Length, header.ObjectId};
}

TEST(FrameScanner, KeepsOrDropsByThePlaceOfTheStartMarker) {
    struct Case {
        const char *name;
        QByteArray bytes;
        std::size_t consumed;
        std::size_t frames;
    };
    const QByteArray frame = PositionExt(5, {});
    const QByteArray next = PositionExt(6, {});
    // The second "<" of a frame whose end marker is wrong is tried next, and
    // its misread header may ask for up to the largest payload: later bytes
    // without a "<" let the scan go on.
    const QByteArray flush(kMaxFramePayload + kFrameOverhead, '\0');
    const QByteArray wrongEnd = Frame(3, 9, QByteArray(50, 'x'), '#');
    // A whole frame hidden in the payload of a frame with a wrong end marker.
    const QByteArray hidden = Frame(3, 9, QByteArray(10, 'x') + frame + QByteArray(10, 'x'), '#');
    const Case cases[] = {
        {"15 bytes are kept", QByteArray(15, 'a'), 0, 0},
        {"16 bytes without a start are dropped", QByteArray(16, 'a'), 16, 0},
        {"a start within the last 15 bytes waits", QByteArray(20, 'a') + "<" + QByteArray(14, 'a'), 20, 0},
        {"stray bytes and a frame go in one scan", "xyz" + frame, std::size_t(3 + frame.size()), 1},
        {"a frame and the head of the next", frame + next.left(20), std::size_t(frame.size()), 1},
        {"a header waits for its payload", frame.left(frame.size() - 1), 0, 0},
        {"a wrong end marker is skipped", wrongEnd + frame + flush,
         std::size_t(wrongEnd.size() + frame.size() + flush.size()), 1},
        {"the next start inside a skipped frame is tried", hidden + flush,
         std::size_t(hidden.size() + flush.size()), 1},
        {"an empty payload is a frame", ConnAlive(), 16, 1},
    };
    for (const Case &c : cases) {
        const TScanResult scan = Scan(c.bytes);
        EXPECT_EQ(scan.Consumed, c.consumed) << c.name;
        EXPECT_EQ(scan.Frames.size(), c.frames) << c.name;
    }
}

TEST(FrameScanner, ReportsTheFramesHeaders) {
    const QByteArray bytes = "ab" + PositionExt2(0xFEDCBA9876543210ull, {}) + Event(7, 1, 1, 1);
    const TScanResult scan = Scan(bytes);
    ASSERT_EQ(scan.Frames.size(), 2u);
    EXPECT_EQ(scan.Frames[0].Offset, 2u);
    EXPECT_EQ(scan.Frames[0].Type, dtPositionExt2);
    EXPECT_EQ(scan.Frames[0].Length, 62);
    EXPECT_EQ(scan.Frames[0].ObjectId, 0xFEDCBA9876543210ull);
    EXPECT_EQ(scan.Frames[1].Offset, 2u + 78u);
    EXPECT_EQ(scan.Frames[1].Type, dtEvent);
}

TEST(FrameScanner, AStrayStartAnnouncingTooMuchDoesNotHoldTheLink) {
    QByteArray stray("<x");
    const quint16 type = 3, length = kMaxFramePayload + 1;
    stray.append(reinterpret_cast<const char *>(&type), 2).append(reinterpret_cast<const char *>(&length), 2);
    stray.append(QByteArray(8, '\0'));
    const QByteArray frame = PositionExt(5, {});
    const TScanResult scan = Scan(stray + frame);
    EXPECT_EQ(scan.OversizedHeaders, std::vector<std::size_t>{0});
    ASSERT_EQ(scan.Frames.size(), 1u);
    EXPECT_EQ(scan.Frames[0].ObjectId, 5u);
    EXPECT_EQ(scan.Consumed, std::size_t(stray.size() + frame.size()));
}

TEST(FrameScanner, AStreamCutAnywhereGivesTheFramesOfTheWhole) {
    const QByteArray frames = "<<<" + Position(1, {}) + "garbage<" + Event(2, 3, 4, 5) + QByteArray(30, '<') +
                              PositionExt3(3, {}, {false, 1, 2, {{1, 2.5f}}}) + "<<\x03" + PositionExt(4, {});
    // Misread headers of stray "<" wait for at most the largest payload.
    const QByteArray stream = frames + QByteArray(kMaxFramePayload + kFrameOverhead, 'z');
    const auto framesOf = [](const QByteArray &bytes, std::size_t base, std::vector<std::uint64_t> &ids,
                             bool &inStep) {
        const TScanResult scan = ScanServerData(Data(bytes), std::size_t(bytes.size()), inStep);
        inStep = scan.InStep;
        for (const TFrameRef &frame : scan.Frames)
            ids.push_back(frame.ObjectId * 1000 + base + frame.Offset);
        return scan.Consumed;
    };
    std::vector<std::uint64_t> whole;
    bool wholeInStep = true;
    framesOf(stream, 0, whole, wholeInStep);
    ASSERT_EQ(whole.size(), 4u);
    for (int cut = 0; cut <= frames.size() + 20; ++cut) {
        std::vector<std::uint64_t> pieces;
        bool inStep = true;
        const std::size_t consumed = framesOf(stream.left(cut), 0, pieces, inStep);
        framesOf(stream.mid(qsizetype(consumed)), consumed, pieces, inStep);
        EXPECT_EQ(pieces, whole) << "cut at " << cut;
    }
}

// The identifiers of the frames a whole stream yields, scanned in step.
std::vector<std::uint64_t> IdsOf(const QByteArray &bytes) {
    std::vector<std::uint64_t> ids;
    for (const TFrameRef &frame : Scan(bytes).Frames)
        ids.push_back(frame.ObjectId);
    return ids;
}

// A stream and the identifiers of the frames it yields.
struct IdsCase {
    const char *name;
    QByteArray bytes;
    std::vector<std::uint64_t> ids;
};

// A false start is told by the frames around it: by its kind's layout, by
// frames inside it that take its end marker or run on past it, and, while
// its end has not come on an open link, it holds the frames behind it.
TEST(FrameScanner, TellsFalseStartsByTheFramesAroundThem) {
    const QByteArray flush(kMaxFramePayload + kFrameOverhead, 'z');
    const auto unknownKind = [](quint16 length) {
        return Frame(0x3C3C, 0, QByteArray(length, '\0')).left(qsizetype(sizeof(TServerFrame)));
    };
    const QByteArray header = unknownKind(200);
    // Its length puts its end on the third event's ">>".
    const QByteArray swallowing = unknownKind(3 * 42 - 2);
    const QByteArray carrier = Frame(3, 7, QByteArray(10, 'x') + ConnAlive(8) + QByteArray(24, 'x'));
    const IdsCase cases[] = {
        {"a length its kind's layout cannot have, in step",
         Frame(3, 1, QByteArray(49, '\0')) + ConnAlive(2),
         {2}},
        {"a frame cut short, at the next frame's header",
         PositionExt(1, {}).left(30) + PositionExt(2, {}),
         {2}},
        // Its announced end has not come.
        {"a header of an unknown kind at a frame boundary",
         Event(1, 1, 1, 1) + header + Event(2, 1, 1, 1) + Event(3, 1, 1, 1) + Event(4, 1, 1, 1),
         {1}},
        // Ending on a frame's end, it is one carrying frames.
        {"the same ending on a frame's end",
         Event(1, 1, 1, 1) + swallowing + Event(2, 1, 1, 1) + Event(3, 1, 1, 1) + Event(4, 1, 1, 1),
         {1, 0}},
        {"a frame after garbage carrying a whole frame, with one after it",
         "xyz" + carrier + ConnAlive(9),
         {7, 9}},
        {"the same with garbage after it", "xyz" + carrier + flush, {7}},
        {"the same in step", carrier + flush, {7}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IdsOf(c.bytes), c.ids) << c.name;
}

// Bursts of garbage between valid frames whose payloads hold the markers and
// whole frames, fed whole and in pieces of every size, the link ending after
// them: every way of feeding takes the frames of the whole, and every real
// frame lost or invented is counted. No frame of a handled kind is lost
// unless it starts within one longest frame after a burst, where a frame
// standing whole in the garbage may cover it: this stream loses two there.
// Nothing is taken that was not sent as a frame or stands whole in the
// garbage. A frame is held no longer than the bytes that decide the header
// before it: its span, a frame running on past its end and the frame after
// that one, each at most the largest frame a header may announce.
TEST(FrameScanner, GarbageCostsNoFrameBeyondItsReach) {
    const GarbledStream stream(20261216, 400);
    const std::size_t size = std::size_t(stream.Bytes.size());
    std::map<std::size_t, std::size_t> sent; // offset, size
    for (const GarbledStream::Sent &frame : stream.Frames)
        sent[frame.Offset] = frame.Size;
    const std::size_t largest = kMaxFramePayload + kFrameOverhead;
    std::map<std::size_t, std::size_t> whole; // offset, size
    for (const std::size_t piece :
         {size, std::size_t(1), std::size_t(2), std::size_t(3), std::size_t(5), std::size_t(7),
          std::size_t(13), std::size_t(31), std::size_t(1460), std::size_t(4000)}) {
        SCOPED_TRACE("in pieces of " + std::to_string(piece));
        std::map<std::size_t, std::size_t> taken, fedAt;
        for (const FedFrame &frame : FeedReads(stream.Bytes, CutsEvery(size, piece), TStreamEnd::Closed)) {
            taken[frame.Offset] = frame.Size;
            fedAt[frame.Offset] = frame.FedAt;
        }
        int invented = 0, lost = 0;
        const auto inReach = [&](std::size_t offset) {
            return std::any_of(stream.Bursts.begin(), stream.Bursts.end(),
                               [&](const GarbledStream::Burst &burst) {
                                   return burst.Begin <= offset && offset < burst.End + stream.Longest;
                               });
        };
        for (const auto &[offset, frameSize] : taken) {
            const auto found = sent.find(offset);
            if ((found == sent.end() || found->second != frameSize) && stream.Loose.count(offset) == 0) {
                ++invented;
                ADD_FAILURE() << "a frame invented at " << offset;
            }
        }
        for (const GarbledStream::Sent &frame : stream.Frames) {
            if (!GarbledStream::Handled(frame.Type))
                continue;
            const auto found = fedAt.find(frame.Offset);
            if (found == fedAt.end()) {
                ++lost;
                EXPECT_TRUE(inReach(frame.Offset)) << "the frame at " << frame.Offset << " lost";
                continue;
            }
            EXPECT_LT(found->second, frame.Offset + frame.Size + 3 * largest + piece)
                << "the frame at " << frame.Offset << " held";
        }
        EXPECT_LE(lost, 2);
        if (piece == size)
            whole = taken;
        EXPECT_EQ(taken, whole);
        std::cout << "in pieces of " << piece << ": " << lost << " lost, " << invented << " invented of "
                  << stream.Frames.size() << " frames\n";
    }
}

// Frames of every kind whose payloads hold look-alikes of headers and of
// whole frames, sent with nothing between them: every one is taken whole as
// soon as its last byte has come, in pieces of any size, and nothing inside
// one is taken.
TEST(FrameScanner, TakesValidFramesWholeWhateverTheirPayloadsHold) {
    // With the frame over a keep-alive before, among or after them, four
    // whole frames back to back.
    const QByteArray first = PositionExt3(20, {}, {false, 0, 0, {{1, 2}}});
    const QByteArray rest = PositionExt(21, {}) + PositionExt3(22, {}, {false, 0, 0, {{3, 4}, {5, 6}}});
    const struct {
        const char *name;
        QByteArray frame;
    } cases[] = {
        {"a driver code reading as a header of the second extended kind",
         DriverCode(1, {{62, 1}, {2, 2}, {3, 3}, {4, 4}})},
        {"a driver code reading as a header of the first extended kind",
         DriverCode(2, {{50, 1}, {2, 2}, {3, 3}})},
        {"a driver code reading as an event's header", DriverCode(3, {{26, 1}})},
        {"a tank at 47.0 before sensor 6", TankBeforeSensor6(4, 47.0f)},
        {"a tank at 47.2 before sensor 6", TankBeforeSensor6(5, 47.2f)},
        {"a tank at 188.0 before sensor 6", TankBeforeSensor6(6, 188.0f)},
        {"a tank at 188.9 before sensor 6", TankBeforeSensor6(7, 188.9f)},
        {"a first extended position ending in a keep-alive header",
         KeepAliveHeaderAtTheEnd(PositionExt(8, {}))},
        {"an event ending in a keep-alive header", KeepAliveHeaderAtTheEnd(Event(9, 1, 1, 1))},
        {"kind 2 carrying two frames", Carrying(2, {}, {}, "x")},
        {"kind 5 carrying two frames", Carrying(5, "ab", "cd", ">")},
        {"kind 9 carrying two frames", Carrying(9, "<<", ">>", "<")},
        {"kind 9 carrying marker bytes over a keep-alive, then three frames",
         Frame(9, 13, MarkersOverAKeepAlive(23) + first + rest)},
        {"kind 9 carrying marker bytes over a keep-alive among three frames",
         Frame(9, 14, first + MarkersOverAKeepAlive(24) + rest)},
        {"kind 9 carrying marker bytes over a keep-alive after three frames",
         Frame(9, 15, first + rest + MarkersOverAKeepAlive(25))},
        {"the older position", Position(10, {}, 47.0f, 188.0f)},
        {"a keep-alive", ConnAlive(11)},
        {"the second extended position", PositionExt2(12, {})},
    };
    QByteArray stream;
    std::vector<FrameSpan> sent;
    for (const auto &c : cases) {
        sent.push_back({std::size_t(stream.size()), std::size_t(c.frame.size())});
        stream += c.frame;
    }
    // Whole frames taken and whether each came as soon as its last byte.
    const auto taken = [](const QByteArray &bytes, std::size_t piece, bool &prompt) {
        std::vector<FrameSpan> frames;
        prompt = true;
        for (const FedFrame &frame :
             FeedReads(bytes, CutsEvery(std::size_t(bytes.size()), piece), TStreamEnd::Open)) {
            frames.push_back({frame.Offset, frame.Size});
            prompt = prompt && frame.FedAt < frame.End() + piece;
        }
        return frames;
    };
    for (const std::size_t piece : {std::size_t(stream.size()), std::size_t(1), std::size_t(2),
                                    std::size_t(3), std::size_t(7), std::size_t(4000)}) {
        SCOPED_TRACE("in pieces of " + std::to_string(piece));
        bool prompt = false;
        for (const auto &c : cases) {
            EXPECT_EQ(taken(c.frame, piece, prompt),
                      (std::vector<FrameSpan>{{0, std::size_t(c.frame.size())}}))
                << c.name;
            EXPECT_TRUE(prompt) << c.name;
        }
        EXPECT_EQ(taken(stream, piece, prompt), sent);
        EXPECT_TRUE(prompt);
    }
}

// Up to its end marker, a frame whose payload ends in the first bytes of a
// header reads as a frame the server cut there: it is taken whole once the
// next frame's header shows where the stream goes on, whatever the pieces.
TEST(FrameScanner, AFrameEndingInTheStartOfAHeaderIsTakenWithTheNextHeader) {
    const struct {
        const char *name;
        QByteArray frame;
        std::uint64_t id;
    } cases[] = {
        {"an event ending in 6 bytes of a keep-alive header", KeepAliveHeaderAtTheEnd(Event(1, 1, 1, 1), 6),
         1},
        {"a position ending in 10 bytes of one", KeepAliveHeaderAtTheEnd(PositionExt(2, {}), 10), 2},
        {"a position ending in 13 bytes of one", KeepAliveHeaderAtTheEnd(PositionExt2(3, {}), 13), 3},
    };
    for (const auto &c : cases) {
        const QByteArray stream = c.frame + ConnAlive(9) + Event(10, 1, 1, 1);
        for (const qsizetype piece :
             {stream.size(), qsizetype(1), qsizetype(2), qsizetype(3), qsizetype(7)}) {
            SCOPED_TRACE(std::string(c.name) + " in pieces of " + std::to_string(piece));
            std::vector<std::uint64_t> ids;
            for (const FedFrame &frame : FeedReads(
                     stream, CutsEvery(std::size_t(stream.size()), std::size_t(piece)), TStreamEnd::Open))
                ids.push_back(frame.Id);
            EXPECT_EQ(ids, (std::vector<std::uint64_t>{c.id, 9, 10}));
        }
    }
}

// After garbage a frame whose end marker a frame inside it shares is
// refused: nothing vouches for where it starts. The frames inside it stand
// on their own marks, as any whole frame after garbage.
TEST(FrameScanner, AFrameRefusedAfterGarbageLeavesTheFramesInsideToTheirOwnMarks) {
    const QByteArray flush(kMaxFramePayload + kFrameOverhead, 'z');
    // The keep-alive whose header ends a frame, sharing its end marker.
    const auto tail = [](const QByteArray &frame) {
        return ReadLinkValue<std::uint64_t>(Data(frame) + frame.size() - qsizetype(kFrameOverhead) +
                                            qsizetype(offsetof(TServerFrame, ObjectId)));
    };
    const QByteArray tank = TankBeforeSensor6(4, 47.0f);
    const QByteArray keepAliveEnd = KeepAliveHeaderAtTheEnd(PositionExt(8, {}));
    const IdsCase cases[] = {
        {"a keep-alive sharing the end of a frame its header crosses", "xyz" + tank + flush, {tail(tank)}},
        {"a keep-alive ending a frame its header crosses",
         "xyz" + keepAliveEnd + flush,
         {tail(keepAliveEnd)}},
        {"two frames back to back in a kind nothing fixes",
         "xyz" + Carrying(9, "ab", "cd") + flush,
         {41, 42}},
        {"the stream inside a frame cut short",
         "xyz" + PositionExt(1, {}).left(30) + PositionExt(2, {}) + ConnAlive(3) + flush,
         {2, 3}},
    };
    for (const auto &c : cases)
        EXPECT_EQ(IdsOf(c.bytes), c.ids) << c.name;
}

TEST(FrameDecoders, ReadEveryFieldAtItsOffset) {
    Fix fix;
    fix.Time = 46000.5;
    fix.X = 37.25f;
    fix.Y = -55.5f;
    fix.Speed = 300;
    fix.Course = 200;
    fix.Satellites = 11;

    const QByteArray position = Position(1, fix, 1.5f, 2.5f);
    TPositionFrame p;
    ASSERT_EQ(DecodePosition(Data(position), Scan(position).Frames.at(0), p), TDecodeStatus::Ok);
    EXPECT_EQ(p.Fix.Time, 46000.5);
    EXPECT_EQ(p.Fix.X, 37.25f);
    EXPECT_EQ(p.Fix.Y, -55.5f);
    EXPECT_EQ(p.Fix.Speed, 300);
    EXPECT_EQ(p.Fix.CourseByte, 200);
    EXPECT_EQ(p.Fix.Satellites(), 11);
    EXPECT_TRUE(p.Fix.NavValid());
    EXPECT_EQ(p.Sensor1, 1.5f);
    EXPECT_EQ(p.Sensor2, 2.5f);

    const QByteArray event = Event(2, 46000.25, -7, 2004, 1.25f, 2.75f);
    TEventFrame e;
    ASSERT_EQ(DecodeEvent(Data(event), Scan(event).Frames.at(0), e), TDecodeStatus::Ok);
    EXPECT_EQ(e.Time, 46000.25);
    EXPECT_EQ(e.ReactionId, -7);
    EXPECT_EQ(e.Code, 2004);
    EXPECT_EQ(e.X, 1.25f);
    EXPECT_EQ(e.Y, 2.75f);

    ExtValues values;
    values.Digital = 0xA5;
    values.Analog[0] = 0.5f, values.Analog[3] = 3.5f;
    values.Output = 7;
    values.Voltage1 = 12.5f, values.Level11 = 100, values.Level12 = 50;
    values.Voltage2 = 24.5f, values.Level21 = 30, values.Level22 = 20;
    fix.Valid = false;
    for (const QByteArray &frame : {PositionExt(3, fix, values), PositionExt2(4, fix, values)}) {
        TPositionExtFrame x;
        const TFrameRef ref = Scan(frame).Frames.at(0);
        ASSERT_EQ(DecodePositionExt(Data(frame), ref, x), TDecodeStatus::Ok);
        const bool second = ref.Type == dtPositionExt2;
        EXPECT_EQ(x.Fix.Time, 46000.5);
        EXPECT_EQ(x.Fix.Speed, 300);
        EXPECT_EQ(x.Fix.CourseByte, 200);
        EXPECT_FALSE(x.Fix.NavValid());
        EXPECT_EQ(x.Fix.Satellites(), 11);
        EXPECT_EQ(x.Digital, 0xA5);
        EXPECT_EQ(x.Analog[0], 0.5f);
        EXPECT_EQ(x.Analog[3], 3.5f);
        EXPECT_EQ(x.Output, 7);
        EXPECT_EQ(x.Systems[0].Voltage, 12.5f);
        EXPECT_EQ(x.Systems[0].Level1, 100);
        EXPECT_EQ(x.Systems[0].Level2, 50);
        EXPECT_EQ(x.Systems[1].Voltage, second ? 24.5f : 0);
        EXPECT_EQ(x.Systems[1].Level1, second ? 30 : 0);
        EXPECT_EQ(x.Systems[1].Level2, second ? 20 : 0);
    }

    const QByteArray ext3 = PositionExt3(5, fix, {true, 0x7F, 0xDEADBEEF, {{1002, 7.5f}, {-3, 1.0f}}});
    TPositionExt3Frame s;
    ASSERT_EQ(DecodePositionExt3(Data(ext3), Scan(ext3).Frames.at(0), s), TDecodeStatus::Ok);
    EXPECT_EQ(s.Fix.Speed, 300);
    EXPECT_EQ(s.Fix.CourseByte, 200);
    EXPECT_TRUE(s.Idle());
    EXPECT_EQ(s.Output(), 0x7F);
    EXPECT_EQ(s.DriverCode, 0xDEADBEEF);
    ASSERT_EQ(s.Items.size(), 2u);
    EXPECT_EQ(s.Items[0].Id, 1002);
    EXPECT_EQ(s.Items[0].Value, 7.5f);
    EXPECT_EQ(s.Items[1].Id, -3);
}

TEST(FrameDecoders, ScaleTheCourseByteOfTheNewerKinds) {
    TFixFields fix;
    fix.CourseByte = 0;
    EXPECT_FLOAT_EQ(fix.ScaledCourse(), 0.5f);
    fix.CourseByte = 255;
    EXPECT_NEAR(fix.ScaledCourse(), 360.5, 1e-4);
}

TEST(FrameDecoders, RefuseFramesThatCannotHoldTheirLayout) {
    struct Case {
        const char *name;
        QByteArray frame;
        TDecodeStatus status;
    };
    Fix nanTime;
    nanTime.Time = std::numeric_limits<double>::quiet_NaN();
    Fix farTime;
    farTime.Time = 1e300;
    Fix badPlace;
    badPlace.X = std::numeric_limits<float>::infinity();
    const float nan = std::numeric_limits<float>::quiet_NaN();
    ExtValues infiniteInput;
    infiniteInput.Analog[2] = -std::numeric_limits<float>::infinity();
    ExtValues nanLevel;
    nanLevel.Level22 = nan;
    const Case cases[] = {
        {"position short by one", Frame(0, 1, Position(1, {}).mid(14, 40)), TDecodeStatus::ShortPayload},
        {"event short by one", Frame(1, 1, QByteArray(25, '\0')), TDecodeStatus::ShortPayload},
        {"ext short by one", Frame(3, 1, QByteArray(49, '\0')), TDecodeStatus::ShortPayload},
        {"ext2 with the ext's length", Frame(4, 1, QByteArray(50, '\0')), TDecodeStatus::ShortPayload},
        {"ext3 without its count", Frame(7, 1, QByteArray(26, '\0')), TDecodeStatus::ShortPayload},
        {"ext3 announcing more items than it holds", PositionExt3(1, {}, {false, 0, 0, {{1, 1}}}, 2),
         TDecodeStatus::ItemsOverrun},
        {"position with a NaN time", Position(1, nanTime), TDecodeStatus::BadTime},
        {"ext beyond the year 9999", PositionExt(1, farTime), TDecodeStatus::BadTime},
        {"event with a NaN time", Event(1, std::nan(""), 1, 1), TDecodeStatus::BadTime},
        {"ext3 with an infinite longitude", PositionExt3(1, badPlace), TDecodeStatus::BadPlace},
        {"event at a NaN place", Event(1, 1, 1, 1, nan, 0), TDecodeStatus::BadPlace},
        {"ext with extra payload", PositionExt(1, {}, {}, 9), TDecodeStatus::Ok},
        {"position with a NaN sensor", Position(1, {}, 0, nan), TDecodeStatus::BadSensor},
        {"ext with an infinite analog input", PositionExt(1, {}, infiniteInput), TDecodeStatus::BadSensor},
        {"ext2 with a NaN second tank", PositionExt2(1, {}, nanLevel), TDecodeStatus::BadSensor},
        {"ext3 with a NaN sensor item", PositionExt3(1, {}, {false, 0, 0, {{1, 1}, {2, nan}}}),
         TDecodeStatus::BadSensor},
        {"ext3 with finite sensor items", PositionExt3(1, {}, {false, 0, 0, {{1, -1e30f}, {2, 0}}}),
         TDecodeStatus::Ok},
    };
    for (const Case &c : cases) {
        // Read as the header gives it: the scanner takes no frame of a
        // length its layout cannot have, but the decoders must hold anyway.
        const TFrameRef ref = HeaderOf(c.frame);
        const std::uint8_t *data = Data(c.frame);
        TPositionFrame p;
        TEventFrame e;
        TPositionExtFrame x;
        TPositionExt3Frame s;
        const TDecodeStatus status = ref.Type == 0   ? DecodePosition(data, ref, p)
                                     : ref.Type == 1 ? DecodeEvent(data, ref, e)
                                     : ref.Type == 7 ? DecodePositionExt3(data, ref, s)
                                                     : DecodePositionExt(data, ref, x);
        EXPECT_EQ(status, c.status) << c.name;
    }
}

} // namespace
