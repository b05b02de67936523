// Where reads end: a clean stream gives its frames however it is read, and
// a false header swallows none of the frames it spans once the bytes that
// show it false have come with its end.

#include "workstation/mainwindow/link/ServerFrame.h"

#include "tests/workstation/mainwindow/link/GarbledStream.h"
#include "tests/workstation/mainwindow/link/LongWaitStream.h"
#include "tests/workstation/mainwindow/link/LookalikeFrames.h"
#include "tests/workstation/mainwindow/link/ScanFeed.h"
#include "tests/workstation/mainwindow/link/TestFrames.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace TestFrames;

// Frames laid one after the other, remembering where each lies.
struct Stream {
    QByteArray Bytes;
    std::vector<FrameSpan> Frames;

    Stream &operator<<(const QByteArray &frame) {
        Frames.push_back({std::size_t(Bytes.size()), std::size_t(frame.size())});
        Bytes += frame;
        return *this;
    }
};

// Every way of feeding the tables use: pieces of 1, 2, 3, 7, 1,460 and
// 4,000 bytes, and reads ending at random places.
std::vector<std::pair<std::string, std::vector<std::size_t>>> WaysOfFeeding(std::size_t size,
                                                                            int randomWays) {
    std::vector<std::pair<std::string, std::vector<std::size_t>>> ways;
    for (const std::size_t piece : {1, 2, 3, 7, 1460, 4000})
        ways.push_back({"pieces of " + std::to_string(piece), CutsEvery(size, piece)});
    QRandomGenerator random(146);
    for (int way = 0; way < randomWays; ++way) {
        std::vector<std::size_t> cuts;
        const quint32 longest = 1 + random.bounded(600u);
        for (std::size_t cut = 1 + random.bounded(longest); cut < size; cut += 1 + random.bounded(longest))
            cuts.push_back(cut);
        ways.push_back({"random reads " + std::to_string(way), cuts});
    }
    return ways;
}

// Whole frames back to back, the first three of a kind with a layout.
QByteArray BackToBack(int count, quint64 id) {
    const QByteArray frames[] = {Event(id, 1, 1, 1), ConnAlive(id + 1),
                                 PositionExt3(id + 2, {}, {false, 0, 0, {{1, 2}}})};
    QByteArray bytes;
    for (int frame = 0; frame < count; ++frame)
        bytes += frames[frame];
    return bytes;
}

// Payloads of a kind the link ignores that end in bytes which, with the
// frame's own ">>", make a whole frame: a keep-alive's 14 header bytes, or a
// frame short of its ">>", after nothing, a whole frame or other bytes.
std::vector<QByteArray> EndingInAFrame(quint64 id) {
    const QByteArray tails[] = {HeaderStart(dtConnAlive, 0), Event(id, 1, 1, 1).chopped(2),
                                PositionExt(id + 1, {}).chopped(2),
                                PositionExt3(id + 2, {}, {false, 0, 0, {{1, 2}}}).chopped(2)};
    const QByteArray before[] = {{}, PositionExt(id + 3, {}), "ab", BackToBack(2, id + 4)};
    std::vector<QByteArray> payloads;
    for (const QByteArray &tail : tails)
        for (const QByteArray &bytes : before)
            payloads.push_back(bytes + tail);
    return payloads;
}

// Payloads of a kind the link ignores holding the stream twice over: runs of
// whole frames back to back with other bytes between them.
std::vector<QByteArray> SeparateRuns(quint64 id) {
    return {BackToBack(2, id) + "junk" + BackToBack(2, id + 10),
            "ab" + BackToBack(3, id + 20) + "<x" + BackToBack(2, id + 30) + "cd" + BackToBack(2, id + 40)};
}

// Frames of a kind the link ignores whose identifier starts a keep-alive or
// an event that runs on into the payload, `at` bytes into the header.
std::vector<QByteArray> CrossedHeaders(quint16 kind) {
    std::vector<QByteArray> frames;
    for (const QByteArray &inner : {ConnAlive(0x77), Event(0x78, 1, 1, 1)}) {
        for (const qsizetype at : {6, 12}) {
            QByteArray frame = Frame(kind, 0, QByteArray(inner.size() + 4, 'p'));
            frame.replace(at, inner.size(), inner);
            frames.push_back(frame);
        }
    }
    return frames;
}

// Frames of every kind, payloads holding what reads as headers and whole
// frames, and frames of the kinds the link ignores carrying one, two or three
// whole frames back to back, with and without bytes around them, separate
// runs of them, a frame starting in their header, or ending in what makes a
// whole frame with their ">>", one after the other and after frames of
// every kind.
Stream CleanStream() {
    const QByteArray plain[] = {
        Position(1, {}),
        Event(2, 1, 1, 1),
        PositionExt(3, {}),
        PositionExt2(4, {}),
        ConnAlive(5),
        PositionExt3(6, {}, {false, 1, 7, {{1, 2}, {3, 4}}}),
        DriverCode(7, {{62, 1}, {2, 2}, {3, 3}, {4, 4}}),
        TankBeforeSensor6(8, 47.0f),
        KeepAliveHeaderAtTheEnd(PositionExt(9, {})),
        KeepAliveHeaderAtTheEnd(Event(10, 1, 1, 1), 6),
        Parked(11),
    };
    const std::pair<QByteArray, QByteArray> around[] = {{{}, {}}, {"ab", "cd"}, {"<<", ">>"}, {"<", {}}};
    Stream stream;
    int next = 0;
    for (const quint16 kind : {quint16(2), quint16(5), quint16(9), quint16(0x3C3C)}) {
        for (int count = 1; count <= 3; ++count) {
            for (const auto &[before, after] : around) {
                stream << Frame(kind, 100 + count, before + BackToBack(count, 200) + after);
                stream << plain[next++ % std::size(plain)];
            }
            stream << Frame(kind, 300, BackToBack(count, 400))
                   << Frame(kind, 301, "x" + BackToBack(count, 500));
        }
        for (const QByteArray &payload : EndingInAFrame(600)) {
            stream << Frame(kind, 302, payload);
            stream << plain[next++ % std::size(plain)];
        }
        for (const QByteArray &payload : SeparateRuns(700)) {
            stream << Frame(kind, 303, payload);
            stream << plain[next++ % std::size(plain)];
        }
        for (const QByteArray &frame : CrossedHeaders(kind))
            stream << frame << plain[next++ % std::size(plain)];
    }
    for (const QByteArray &frame : plain)
        stream << frame;
    return stream;
}

TEST(FrameScanner, EveryWayOfFeedingACleanStreamGivesItsFrames) {
    const Stream stream = CleanStream();
    const std::size_t size = std::size_t(stream.Bytes.size());
    for (const TStreamEnd end : {TStreamEnd::Open, TStreamEnd::Closed}) {
        const std::string link = end == TStreamEnd::Open ? "open" : "closed";
        ASSERT_EQ(SpansOf(FeedReads(stream.Bytes, {}, end)), stream.Frames) << "whole, the link " << link;
        for (const auto &[name, cuts] : WaysOfFeeding(size, 300)) {
            EXPECT_EQ(SpansOf(FeedReads(stream.Bytes, cuts, end)), stream.Frames)
                << name << ", the link " << link;
            if (HasFailure())
                return;
        }
    }
}

// Whole frames the scanner took, fed whole and in every way, open and closed.
void ExpectInEveryWayOfFeeding(const QByteArray &bytes, const std::vector<FrameSpan> &frames,
                               int randomWays = 100) {
    for (const TStreamEnd end : {TStreamEnd::Open, TStreamEnd::Closed}) {
        const std::string link = end == TStreamEnd::Open ? "open" : "closed";
        EXPECT_EQ(SpansOf(FeedReads(bytes, {}, end)), frames) << "whole, the link " << link;
        for (const auto &[name, cuts] : WaysOfFeeding(std::size_t(bytes.size()), randomWays))
            EXPECT_EQ(SpansOf(FeedReads(bytes, cuts, end)), frames) << name << ", the link " << link;
    }
}

// A false header whose announced end falls on the end of a real frame inside
// it. After garbage the real frames it spans take its end marker, and every
// one of them is taken, however the bytes come. In step, of a kind the link
// ignores, the stream runs on inside it longer than such a frame carries:
// every real frame is taken too.
TEST(FrameScanner, AFalseHeaderEndingOnARealFramesEndSwallowsNoFrame) {
    const quint64 vehicle = 5;
    const auto position = [&](int step) {
        Fix fix;
        fix.Time = 46000 + step / 1440.0;
        fix.Speed = quint16(30 + step);
        return PositionExt(vehicle, fix);
    };
    {
        SCOPED_TRACE("after garbage, a third extended header naming the vehicle, over six of its positions");
        // Its item count, 33, in the bytes after its header: its end is the
        // sixth position's.
        QByteArray filler(29, 'f');
        const quint16 items = 33;
        std::memcpy(filler.data() + 25, &items, sizeof items);
        const quint16 length = quint16(27 + 12 * items);
        Stream stream;
        stream.Bytes = QByteArray(40, 'g') + HeaderStart(dtPositionExt3, length) + filler;
        stream.Bytes.replace(40 + 6, 8, QByteArray(reinterpret_cast<const char *>(&vehicle), 8));
        for (int step = 0; step < 7; ++step)
            stream << position(step);
        ASSERT_EQ(stream.Frames[5].Offset + stream.Frames[5].Size, 40 + length + kFrameOverhead);
        ExpectInEveryWayOfFeeding(stream.Bytes, stream.Frames);
    }
    {
        SCOPED_TRACE("in step, an ignored kind announcing kilobytes over forty frames");
        Stream stream;
        stream << position(0);
        const std::size_t header = std::size_t(stream.Bytes.size());
        stream.Bytes += QByteArray(14, '\0');
        for (int step = 1; step <= 50; ++step) {
            if (step % 3 == 0)
                stream << Event(vehicle, 46000, 1, quint16(step));
            else if (step % 3 == 1)
                stream << position(step);
            else
                stream << PositionExt3(vehicle, {}, {false, 0, 0, {{1, float(step)}}});
        }
        const quint16 length =
            quint16(stream.Frames[40].Offset + stream.Frames[40].Size - header - kFrameOverhead);
        stream.Bytes.replace(qsizetype(header), 14, Frame(9, vehicle, QByteArray(length, '\0')).left(14));
        ExpectInEveryWayOfFeeding(stream.Bytes, stream.Frames, 30);
    }
    {
        SCOPED_TRACE("in step, a third extended header whose item count agrees, over 120 positions");
        QByteArray positions;
        for (int step = 1; step <= 120; ++step)
            positions += PositionExt3(vehicle, {}, {false, 0, 0, {{1, float(step)}}});
        // Its ">>" the 120th position's, its item count giving its length.
        const qsizetype filler = (12 - (41 + positions.size() - qsizetype(kFrameOverhead) - 27) % 12) % 12;
        const quint16 items = quint16((41 + filler + positions.size() - qsizetype(kFrameOverhead) - 27) / 12);
        Payload payload(27 + 12 * items);
        payload.Put(39, items);
        Stream stream;
        stream << position(0);
        stream.Bytes += Frame(dtPositionExt3, vehicle, payload.Bytes()).left(41) + QByteArray(filler, 'f');
        for (int step = 1; step <= 120; ++step)
            stream << PositionExt3(vehicle, {}, {false, 0, 0, {{1, float(step)}}});
        for (int step = 121; step <= 125; ++step)
            stream << position(step);
        ExpectInEveryWayOfFeeding(stream.Bytes, stream.Frames, 30);
    }
    {
        SCOPED_TRACE("in step, an ignored kind spanning just four keep-alives, the last ending on its end");
        Stream stream;
        stream << ConnAlive(vehicle);
        stream.Bytes += Frame(9, vehicle, QByteArray(4 * kFrameOverhead - 2, '\0')).left(14);
        for (int keepAlive = 0; keepAlive < 4; ++keepAlive)
            stream << ConnAlive(vehicle + 1 + quint64(keepAlive));
        ExpectInEveryWayOfFeeding(stream.Bytes, stream.Frames, 30);
    }
}

// Right after a whole frame, a false header of the third extended kind whose
// item count agrees and whose announced end lands on ">>" inside a real
// frame's payload, with real frames before and across its end: the bytes
// after that ">>" cannot begin a frame, so it is refused and every real
// frame taken, fed whole and in every way where those bytes come with its
// end. (A read ending right at its end takes it: nothing has shown it false.)
TEST(FrameScanner, AFalseHeaderInStepEndingInsideARealFrameSwallowsNoFrame) {
    const quint64 vehicle = 5;
    Stream stream;
    stream << PositionExt(vehicle, {});
    const qsizetype header = stream.Bytes.size();
    stream.Bytes += QByteArray(41, '\0');
    for (int step = 1; step <= 5; ++step)
        stream << PositionExt(vehicle, {});
    const qsizetype marked = stream.Bytes.size();
    stream << MarkedPosition(vehicle, 100);
    for (int step = 0; step < 5; ++step)
        stream << PositionExt(vehicle, {}) << Event(vehicle, 1, 1, 1);
    // Its ">>" the second and third bytes of a sensor item's ">>>>", its
    // item count giving its length.
    const qsizetype end = marked + 41 + 12 * 10 + 3;
    ASSERT_EQ((end - header - qsizetype(kFrameOverhead) - 27) % 12, 0);
    const quint16 items = quint16((end - header - qsizetype(kFrameOverhead) - 27) / 12);
    Payload payload(27 + 12 * items);
    payload.Put(39, items);
    stream.Bytes.replace(header, 41, Frame(dtPositionExt3, vehicle, payload.Bytes()).left(41));
    ASSERT_EQ(stream.Bytes.mid(end - 2, 3), ">>>");
    const std::size_t falseEnd = std::size_t(end);
    for (const TStreamEnd link : {TStreamEnd::Open, TStreamEnd::Closed}) {
        EXPECT_EQ(SpansOf(FeedReads(stream.Bytes, {}, link)), stream.Frames) << "whole";
        for (auto [name, cuts] : WaysOfFeeding(std::size_t(stream.Bytes.size()), 100)) {
            cuts.erase(std::remove(cuts.begin(), cuts.end(), falseEnd), cuts.end());
            EXPECT_EQ(SpansOf(FeedReads(stream.Bytes, cuts, link)), stream.Frames) << name;
        }
    }
}

// Right after a whole frame, a false header of a kind the link ignores whose
// announced end lands on ">>" inside a real position's sensor items, right
// before what reads as a position's header whose own end has come without
// its ">>": no frame can begin there, so the header is refused and every
// real frame taken, fed whole and wherever reads end, but between its end
// and that position header's end (until then nothing has shown it false).
TEST(FrameScanner, AFalseHeaderInStepEndingBeforeAFrameThatCannotBeSwallowsNoFrame) {
    Stream stream;
    stream << PositionExt(1, {});
    const qsizetype header = stream.Bytes.size();
    stream.Bytes += QByteArray(20, 'f');
    stream << Event(2, 1, 1, 1);
    const qsizetype carrier = stream.Bytes.size();
    std::vector<std::pair<qint32, float>> items(10, {1, 2.0f});
    stream << PositionExt3(3, {}, {false, 0, 0, items});
    stream << Position(4, {}) << ConnAlive(5) << PositionExt2(6, {});
    // ">>" then a position's header, 30 bytes into the third one's items.
    const qsizetype end = carrier + qsizetype(kFrameOverhead) + 27 + 30;
    stream.Bytes.replace(end - 2, 16, ">>" + HeaderStart(dtPosition, 41));
    const qsizetype innerEnd = end + qsizetype(kFrameOverhead) + 41;
    ASSERT_NE(stream.Bytes.mid(innerEnd - 2, 2), ">>");
    const quint16 length = quint16(end - header - qsizetype(kFrameOverhead));
    stream.Bytes.replace(header, 14, HeaderStart(9, length));
    for (const TStreamEnd link : {TStreamEnd::Open, TStreamEnd::Closed}) {
        EXPECT_EQ(SpansOf(FeedReads(stream.Bytes, {}, link)), stream.Frames) << "whole";
        for (auto [name, cuts] : WaysOfFeeding(std::size_t(stream.Bytes.size()), 100)) {
            cuts.erase(std::remove_if(cuts.begin(), cuts.end(),
                                      [&](std::size_t cut) {
                                          return cut >= std::size_t(end) && cut < std::size_t(innerEnd);
                                      }),
                       cuts.end());
            EXPECT_EQ(SpansOf(FeedReads(stream.Bytes, cuts, link)), stream.Frames) << name;
        }
    }
}

// A frame of a kind the link ignores carrying an event and a third extended
// position back to back, then a position whose last 16 bytes read as a
// keep-alive header: wherever a read ends, the carrier is skipped whole and
// the position taken.
TEST(FrameScanner, APositionAfterACarrierIsTakenWhereverAReadEnds) {
    std::vector<std::pair<qint32, float>> items;
    for (int item = 0; item < 9; ++item)
        items.push_back({item + 1, float(item)});
    Stream stream;
    stream << Frame(2, 1, Event(21, 1, 1, 1) + PositionExt3(23, {}, {false, 0, 0, items}) + "ab")
           << KeepAliveHeaderAtTheEnd(PositionExt(7, {}));
    ASSERT_EQ(stream.Bytes.size(), 277);
    for (std::size_t cut = 1; cut < std::size_t(stream.Bytes.size()); ++cut)
        for (const TStreamEnd end : {TStreamEnd::Open, TStreamEnd::Closed})
            EXPECT_EQ(SpansOf(FeedReads(stream.Bytes, {cut}, end)), stream.Frames)
                << "a read ending at " << cut;
    ExpectInEveryWayOfFeeding(stream.Bytes, stream.Frames);
}

// A frame of a kind the link ignores, carrying an event and a third extended
// position back to back among other bytes, cut short by the link's end at
// 500 places: the frames it carries are never taken, but where the cut falls
// right at the end of one of them. There the bytes are those of a false
// header followed by whole frames, which the link's end takes.
TEST(FrameScanner, AnIgnoredFrameCutByTheLinksEndYieldsNoFrameItCarries) {
    const QByteArray first = PositionExt(1, {});
    const QByteArray event = Event(21, 1, 1, 1), ext3 = PositionExt3(23, {}, {false, 0, 0, {{1, 2}}});
    const QByteArray carrier = Frame(2, 7, QByteArray(100, 'f') + event + ext3 + QByteArray(420, 'f'));
    const std::size_t inner = std::size_t(first.size()) + sizeof(TServerFrame) + 100;
    const std::size_t eventEnd = inner + std::size_t(event.size()),
                      ext3End = eventEnd + std::size_t(ext3.size());
    const QByteArray bytes = first + carrier;
    int yielding = 0;
    for (std::size_t cut = std::size_t(first.size()) + sizeof(TServerFrame);
         cut < std::size_t(first.size()) + sizeof(TServerFrame) + 500; ++cut) {
        std::vector<std::uint64_t> ids;
        for (const FedFrame &frame : FeedReads(bytes.left(qsizetype(cut)), {}, TStreamEnd::Closed))
            ids.push_back(frame.Id);
        const std::vector<std::uint64_t> expected = cut == eventEnd  ? std::vector<std::uint64_t>{1, 21}
                                                    : cut == ext3End ? std::vector<std::uint64_t>{1, 21, 23}
                                                                     : std::vector<std::uint64_t>{1};
        EXPECT_EQ(ids, expected) << "the link ending at " << cut;
        yielding += ids.size() > 1 ? 1 : 0;
    }
    EXPECT_EQ(yielding, 2);
}

// Scans every read, as the live link did before it skipped any.
struct ScanningEveryRead {
    bool InStep = true;
    std::optional<TScanResult> Scan(const std::uint8_t *data, std::size_t size, TStreamEnd end) {
        const TScanResult result = ScanServerData(data, size, InStep, end);
        InStep = result.InStep;
        return result;
    }
};

// The live link's scanner, adding up the bytes of the scans it runs.
struct CountingScans {
    TLinkScanner Scanner;
    std::size_t Scanned = 0;
    std::optional<TScanResult> Scan(const std::uint8_t *data, std::size_t size, TStreamEnd end) {
        std::optional<TScanResult> result = Scanner.Scan(data, size, end);
        Scanned += result ? size : 0;
        return result;
    }
};

// The live link skips a scan only while its answer cannot differ: in small
// reads every frame is taken at the very read a scan of every read takes it,
// and the bytes scanned grow with the stream, not with the span a header
// waits for times the reads that come meanwhile (a scan of every read goes
// over about 10,000 times the hostile stream's bytes in 1-byte reads).
TEST(FrameScanner, AReadIsScannedOnlyWhenItMayChangeTheAnswer) {
    const LongWaitStream hostile(4);
    ASSERT_EQ(FeedReads(hostile.Bytes, {}, TStreamEnd::Open).size(), 4u * LongWaitStream::kFramesPerRound);
    const struct {
        const char *name;
        QByteArray bytes;
    } streams[] = {
        {"false headers waiting for a long frame", hostile.Bytes},
        {"the clean stream", CleanStream().Bytes},
        {"the garbled stream", GarbledStream(20261216, 60).Bytes},
        // A header of the third extended kind is garbage once its item count has come.
        {"a third extended header over real frames, its item count not its length's",
         PositionExt(1, {}) +
             PositionExt3(2, {}, {false, 0, 0, std::vector<std::pair<qint32, float>>(100, {1, 2.0f})}, 5)
                 .left(41) +
             BackToBack(3, 3) + QByteArray(1300, 'z')},
        // Whether a frame starts inside the header waits for the kind at that "<".
        {"a keep-alive after garbage, a \"<\" late in its identifier",
         "xyz" + ConnAlive(0x3C000000000000ull) + PositionExt(1, {})},
    };
    for (const auto &[name, bytes] : streams) {
        const std::size_t size = std::size_t(bytes.size());
        for (const auto &[way, cuts] : WaysOfFeeding(size, 3)) {
            SCOPED_TRACE(std::string(name) + " in " + way);
            ScanningEveryRead every;
            CountingScans counted;
            EXPECT_EQ(FeedReadsThrough(counted, bytes, cuts, TStreamEnd::Closed),
                      FeedReadsThrough(every, bytes, cuts, TStreamEnd::Closed));
            EXPECT_LE(counted.Scanned, 8 * size);
        }
    }
}

} // namespace
