// What the scanner does with a frame at the end of what has come: a valid
// frame in step is taken with its last byte, whatever its payload ends in and
// whatever frame follows, a kind the link ignores too; one that waits for later
// bytes is taken when the link ends, if its end marker is in place; frames
// behind a header that never ends wait for no more than the next frame.

#include "workstation/mainwindow/link/LinkBytes.h"
#include "workstation/mainwindow/link/ServerFrame.h"

#include "tests/workstation/mainwindow/link/LookalikeFrames.h"
#include "tests/workstation/mainwindow/link/ScanFeed.h"
#include "tests/workstation/mainwindow/link/TestFrames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace TestFrames;

// The frames taken from bytes fed in pieces: each one's identifier, the
// bytes fed when it was taken and where it ends.
struct Fed {
    std::vector<std::uint64_t> Ids;
    std::vector<qsizetype> FedAt;
    std::vector<qsizetype> Ends;

    // Whether each frame came in the scan that fed its last byte.
    bool Prompt(qsizetype piece) const {
        for (std::size_t frame = 0; frame < Ids.size(); ++frame)
            if (FedAt[frame] >= Ends[frame] + piece)
                return false;
        return true;
    }
};

// `bytes` fed in pieces, the link ending after them when `streamEnd` says so.
Fed Feed(const QByteArray &bytes, qsizetype piece, TStreamEnd streamEnd, bool inStep = true) {
    Fed taken;
    for (const FedFrame &frame :
         FeedReads(bytes, CutsEvery(std::size_t(bytes.size()), std::size_t(piece)), streamEnd, inStep)) {
        taken.Ids.push_back(frame.Id);
        taken.FedAt.push_back(qsizetype(frame.FedAt));
        taken.Ends.push_back(qsizetype(frame.End()));
    }
    return taken;
}

const std::vector<qsizetype> kPieces = {1, 2, 3, 7, 4000};

// A frame whose payload ends in the first bytes of a header reads, up to its
// end marker, as one the server cut where a header starts; it is the
// server's frame all the same.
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
    // Noise right after it cannot begin a frame: where the header its
    // payload ends in begins a frame of a layout kind, that frame could run
    // on through it, and the link's end (or its announced end) is waited for.
    const struct {
        const char *name;
        QByteArray bytes;
        TStreamEnd end;
        bool prompt;
    } follows[] = {
        {"nothing", {}, TStreamEnd::Open, true},
        {"a close", {}, TStreamEnd::Closed, true},
        {"noise, then a close", QByteArray("\x01\x02noise\xff\x3e\x3e\x00 and more noise", 27),
         TStreamEnd::Closed, false},
        {"a header of an unknown kind", HeaderStart(0x7F3C, 300, 14) + "noise", TStreamEnd::Open, true},
        {"a frame cut short", PositionExt(9, {}).left(40), TStreamEnd::Open, true},
        {"a frame cut short, then a close", PositionExt(9, {}).left(40), TStreamEnd::Closed, true},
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
                        const Fed fed = Feed(frame + after.bytes, piece, after.end);
                        EXPECT_EQ(fed.Ids, std::vector<std::uint64_t>{f.id});
                        EXPECT_TRUE(fed.Prompt(piece) || !after.prompt);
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
            EXPECT_EQ(Feed(garbage + c.frame, piece, TStreamEnd::Open).Ids, std::vector<std::uint64_t>{})
                << "held for the item count";
            EXPECT_EQ(Feed(garbage + c.frame, piece, TStreamEnd::Closed).Ids, std::vector<std::uint64_t>{3})
                << "a close";
            EXPECT_EQ(Feed(c.frame, piece, TStreamEnd::Closed, false).Ids, std::vector<std::uint64_t>{3})
                << "a close, the scan out of step";
            EXPECT_EQ(Feed(garbage + c.frame + QByteArray(30, '\x11'), piece, TStreamEnd::Open).Ids,
                      std::vector<std::uint64_t>{3})
                << "bytes that cannot be the item count";
        }
    }
}

// Headers whose announced end lies past what came: a frame the server cut
// short, garbage read as a header, a stray "<", a false header of a kind the
// link ignores. When the link ends, every whole frame behind one is taken.
// On an open link a header is decided once its announced end has come, so
// the frames behind it wait for that and for the frame after each; a stray
// "<" is told at once by the frame its header bytes begin.
TEST(FrameScanner, FramesBehindAHeaderThatNeverEndsWaitForNoMoreThanItsAnnouncedEnd) {
    const std::vector<std::pair<qint32, float>> items(20, {1, 1.0f});
    const struct {
        const char *name;
        QByteArray bytes;
        bool holds; // the frames behind wait for its announced end
    } headers[] = {
        {"a third extended position the server cut short", PositionExt3(9, {}, {false, 0, 0, items}).left(60),
         true},
        {"a first extended position the server cut short", PositionExt(9, {}).left(40), true},
        {"garbage read as a header", HeaderStart(0x1234, 3000) + "noise", true},
        {"a stray \"<\"", "<", true},
        {"a false header of an ignored kind", HeaderStart(2, 5000), true},
    };
    const QByteArray parked = Parked(2);
    const QByteArray ext3 = PositionExt3(5, {}, {false, 0, 0, {{1, 2}}});
    const struct {
        const char *name;
        std::vector<QByteArray> frames;
        std::vector<std::uint64_t> ids;
    } behind[] = {
        {"a parked position", {parked}, {2}},
        {"a parked position and a keep-alive", {parked, ConnAlive(3)}, {2, 3}},
        {"an event, a keep-alive, a parked position and a third extended position",
         {Event(4, 1, 1, 1), ConnAlive(3), parked, ext3},
         {4, 3, 2, 5}},
    };
    const QByteArray first = PositionExt(1, {});
    for (const auto &h : headers) {
        for (const auto &b : behind) {
            QByteArray bytes = first + h.bytes;
            std::vector<qsizetype> ends;
            for (const QByteArray &frame : b.frames)
                ends.push_back((bytes += frame).size());
            std::vector<std::uint64_t> all{1};
            all.insert(all.end(), b.ids.begin(), b.ids.end());
            // Keep-alives after them, the first right after the last of them,
            // the last past the header's announced end.
            const qsizetype announced =
                first.size() + qsizetype(kFrameOverhead) +
                ReadLinkValue<std::uint16_t>(reinterpret_cast<const std::uint8_t *>(bytes.constData()) +
                                             first.size() + offsetof(TServerFrame, Length));
            QByteArray open = bytes;
            do
                ends.push_back((open += ConnAlive(6)).size());
            while (open.size() < announced + 2 * qsizetype(kFrameOverhead));
            for (const qsizetype piece : kPieces) {
                SCOPED_TRACE(std::string(h.name) + ", then " + b.name + ", in pieces of " +
                             std::to_string(piece));
                EXPECT_EQ(Feed(bytes, piece, TStreamEnd::Closed).Ids, all) << "the link's end";
                const Fed fed = Feed(open, piece, TStreamEnd::Open);
                for (std::size_t frame = 0; frame < b.frames.size(); ++frame) {
                    if (fed.Ids.size() <= frame + 1) {
                        ADD_FAILURE() << b.ids[frame] << " held";
                        break;
                    }
                    EXPECT_EQ(fed.Ids[frame + 1], b.ids[frame]);
                    const qsizetype decided = std::max(ends[frame + 1], h.holds ? announced : 0);
                    EXPECT_LT(fed.FedAt[frame + 1], decided + piece) << b.ids[frame] << " held";
                }
            }
        }
    }
}

// A kind the link ignores, in step, its end marker where its length puts
// it, is skipped whole whatever it carries, in every way of feeding, and the
// frame after it is read in step.
TEST(FrameScanner, AnIgnoredKindWithItsEndMarkerInPlaceIsSkippedWhole) {
    const QByteArray event = Event(21, 1, 1, 1), alive = ConnAlive(22);
    const QByteArray ext3 = PositionExt3(23, {}, {false, 0, 0, {{1, 2}}});
    const QByteArray position = PositionExt(24, {});
    const QByteArray first = PositionExt(1, {});
    const struct {
        const char *name;
        QByteArray payload;
    } payloads[] = {
        {"three whole frames back to back", "ab" + event + alive + ext3 + "cd"},
        {"three whole frames back to back among markers", "<<" + event + alive + ext3 + ">>"},
        {"three whole frames filling it", event + alive + ext3},
        {"two frames back to back", position + ext3},
        {"three whole frames apart", event + "x<" + alive + "y>" + ext3},
        {"a whole frame", "<<" + position + ">"},
    };
    // An ignored kind whose first bytes read as a start marker and a kind.
    for (const quint16 kind : {quint16(2), quint16(5), quint16(9), quint16(0x3C3C)}) {
        for (const auto &p : payloads) {
            const QByteArray bytes = first + Frame(kind, 7, p.payload) + Parked(3) + Event(4, 1, 1, 1);
            for (const qsizetype piece : {bytes.size(), qsizetype(1), qsizetype(2), qsizetype(3),
                                          qsizetype(7), qsizetype(1460), qsizetype(4000)}) {
                SCOPED_TRACE("kind " + std::to_string(kind) + " carrying " + p.name + ", in pieces of " +
                             std::to_string(piece));
                EXPECT_EQ(Feed(bytes, piece, TStreamEnd::Closed).Ids,
                          (std::vector<std::uint64_t>{1, 7, 3, 4}));
            }
        }
    }
}

} // namespace
