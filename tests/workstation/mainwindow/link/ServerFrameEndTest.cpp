// What the scanner does with a frame at the end of what has come: a valid
// frame in step is taken with its last byte, whatever its payload ends in and
// whatever follows; one that waits for later bytes is taken when the link
// ends, if its end marker is in place.

#include "workstation/mainwindow/link/ServerFrame.h"

#include "tests/workstation/mainwindow/link/TestFrames.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace TestFrames;

// The identifiers of the frames taken from `bytes` fed in pieces, the link
// ending after them when `streamEnd` says so; `prompt` tells whether each
// frame came in the scan that fed its last byte.
std::vector<std::uint64_t> Taken(const QByteArray &bytes, qsizetype piece, TStreamEnd streamEnd, bool inStep,
                                 bool &prompt) {
    std::vector<std::uint64_t> ids;
    QByteArray buffer;
    qsizetype base = 0;
    prompt = true;
    const auto scan = [&](qsizetype fed, TStreamEnd end) {
        const TScanResult result = ScanServerData(reinterpret_cast<const std::uint8_t *>(buffer.constData()),
                                                  std::size_t(buffer.size()), inStep, end);
        inStep = result.InStep;
        for (const TFrameRef &frame : result.Frames) {
            ids.push_back(frame.ObjectId);
            prompt = prompt && fed < base + qsizetype(frame.Offset + frame.Length + kFrameOverhead) + piece;
        }
        buffer.remove(0, qsizetype(result.Consumed));
        base += qsizetype(result.Consumed);
    };
    for (qsizetype fed = 0; fed < bytes.size();) {
        buffer += bytes.mid(fed, piece);
        fed = std::min(fed + piece, bytes.size());
        scan(fed, TStreamEnd::Open);
    }
    if (streamEnd == TStreamEnd::Closed)
        scan(bytes.size(), TStreamEnd::Closed);
    return ids;
}

const std::vector<qsizetype> kPieces = {1, 2, 3, 7, 4000};

// Up to its end marker, such a frame reads as one the server cut where a
// header starts; it is the server's frame all the same.
TEST(FrameScanner, AValidFrameInStepEndingInTheFirstBytesOfAHeaderIsTakenAtOnce) {
    const struct {
        const char *name;
        QByteArray frame;
        std::uint64_t id;
    } frames[] = {
        {"the older position", Position(1, {}), 1},
        {"an event", Event(2, 1, 1, 1), 2},
        {"a first extended position", PositionExt(3, {}), 3},
        {"a second extended position", PositionExt2(4, {}), 4},
        {"a third extended position", PositionExt3(5, {}, {false, 0, 0, {{1, 1}, {2, 2}}}), 5},
    };
    const struct {
        quint16 type;
        quint16 length;
    } headers[] = {{0, 41}, {1, 26}, {2, 30}, {3, 50}, {4, 62}, {5, 0}, {6, 0}, {6, 12}, {7, 39}, {9, 200}};
    const struct {
        const char *name;
        QByteArray bytes;
        TStreamEnd end;
    } follows[] = {
        {"nothing", {}, TStreamEnd::Open},
        {"a close", {}, TStreamEnd::Closed},
        {"noise", QByteArray("\x01\x02noise\xff\x3e\x3e\x00 and more noise", 27), TStreamEnd::Open},
        {"a header of an unknown kind", HeaderStart(0x7F3C, 300, 14) + "noise", TStreamEnd::Open},
        {"a frame cut short", PositionExt(9, {}).left(40), TStreamEnd::Open},
        {"a frame cut short, then a close", PositionExt(9, {}).left(40), TStreamEnd::Closed},
    };
    for (const auto &f : frames) {
        for (const auto &h : headers) {
            for (int count = 1; count < int(sizeof(TServerFrame)); ++count) {
                const QByteArray frame = EndingIn(f.frame, HeaderStart(h.type, h.length, count));
                for (const auto &after : follows) {
                    for (const qsizetype piece : kPieces) {
                        SCOPED_TRACE(std::string(f.name) + " ending in " + std::to_string(count) +
                                     " bytes of a header of kind " + std::to_string(h.type) + ", then " +
                                     after.name + ", in pieces of " + std::to_string(piece));
                        bool prompt = false;
                        EXPECT_EQ(Taken(frame + after.bytes, piece, after.end, true, prompt),
                                  std::vector<std::uint64_t>{f.id});
                        EXPECT_TRUE(prompt);
                    }
                }
            }
        }
    }
}

// After garbage a frame whose last bytes begin a header of the third
// extended kind waits for that header's item count, which would tell a frame
// running on through its end; when the link ends before, or bytes that
// cannot be that count follow, it is taken.
TEST(FrameScanner, AFrameHeldAfterGarbageIsTakenWhenTheLinkEnds) {
    const QByteArray itemsHeader = HeaderStart(7, 39);
    const struct {
        const char *name;
        QByteArray frame;
    } frames[] = {
        {"the header before the end marker", EndingIn(PositionExt(3, {}), itemsHeader)},
        {"the header across the end marker", EndingIn(PositionExt(3, {}), itemsHeader.left(12))},
        {"an event with the header before its end marker", EndingIn(Event(3, 1, 1, 1), itemsHeader)},
    };
    const QByteArray garbage("\x01\x02noise");
    for (const auto &c : frames) {
        for (const qsizetype piece : kPieces) {
            SCOPED_TRACE(std::string(c.name) + " in pieces of " + std::to_string(piece));
            bool prompt = false;
            EXPECT_EQ(Taken(garbage + c.frame, piece, TStreamEnd::Open, true, prompt),
                      std::vector<std::uint64_t>{})
                << "held for the item count";
            EXPECT_EQ(Taken(garbage + c.frame, piece, TStreamEnd::Closed, true, prompt),
                      std::vector<std::uint64_t>{3})
                << "a close";
            EXPECT_EQ(Taken(c.frame, piece, TStreamEnd::Closed, false, prompt), std::vector<std::uint64_t>{3})
                << "a close, the scan out of step";
            EXPECT_EQ(Taken(garbage + c.frame + QByteArray(30, '\x11'), piece, TStreamEnd::Open, true, prompt),
                      std::vector<std::uint64_t>{3})
                << "bytes that cannot be the item count";
        }
    }
}

} // namespace
