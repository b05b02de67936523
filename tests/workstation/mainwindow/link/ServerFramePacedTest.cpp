// The link's scanner on a test clock: what comes slowly, with pauses or
// with a late segment is taken exactly as sent, and a header that does not
// complete holds what follows no longer than the bound from when it came,
// however many such headers come in a row.

#include "workstation/mainwindow/link/ServerFrame.h"

#include "tests/workstation/mainwindow/link/GarbledStream.h"
#include "tests/workstation/mainwindow/link/PacedStreams.h"
#include "tests/workstation/mainwindow/link/ScanFeed.h"
#include "tests/workstation/mainwindow/link/TestFrames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <set>
#include <string>
#include <tuple>
#include <vector>

namespace {

using namespace TestFrames;
using std::chrono::milliseconds;

// Clean streams whose large frames of ignored kinds (up to 16 KB) take many
// times the bound to come, read at 1 and 4 KB/s, with a pause of 2.5 or 10 s
// inside every frame of 1,000 bytes or more, or with each frame's last
// segment 3 s late: exactly their frames, nothing inside one taken.
TEST(FrameScanner, ASlowOrStalledCleanStreamGivesExactlyItsFrames) {
    const struct {
        const char *name;
        PacedStream::Payloads payloads;
        int largest;
    } streams[] = {
        {"look-alike bytes", PacedStream::Payloads::Lookalike, 16000},
        {"frames at random places", PacedStream::Payloads::CarryingFrames, 16000},
        {"binary payloads", PacedStream::Payloads::Binary, 16000},
        {"small frames carrying frames", PacedStream::Payloads::CarryingFrames, 1800},
    };
    quint32 seed = 159;
    for (const auto &s : streams) {
        PacedStream stream(seed++, s.payloads, 1200, s.largest);
        const struct {
            std::string name;
            std::vector<TimedRead> reads;
        } ways[] = {
            {"1 KB/s", stream.Paced(1000)},
            {"4 KB/s", stream.Paced(4000)},
            {"4 KB/s, pauses of 2.5 s", stream.Paced(4000, 2500)},
            {"1 KB/s, pauses of 10 s", stream.Paced(1000, 10000)},
            {"each frame's last segment 3 s late", stream.Stalled(3000)},
        };
        for (const auto &way : ways)
            EXPECT_EQ(SpansOf(FeedTimedReads(stream.Bytes, way.reads)), stream.Frames)
                << s.name << ", " << way.name;
    }
}

// A fleet's positions sent one every 400 ms, a header of an ignored kind
// announcing 16,000 bytes, never completed, after every `every`th: each
// position is taken within the bound of when it came. So too five such
// headers each followed by one position, then silence.
TEST(FrameScanner, WrongHeadersInARowHoldNoFrameLongerThanOne) {
    const auto fleet = [](int positions, int every, milliseconds spacing) {
        std::vector<TimedRead> reads;
        std::map<std::size_t, milliseconds> sentAt; // by the frame's offset
        QByteArray bytes;
        for (int position = 0; position < positions; ++position) {
            const milliseconds at = position * spacing;
            sentAt[std::size_t(bytes.size())] = at;
            bytes += PositionExt(quint64(1 + position % 20), {});
            if ((position + 1) % every == 0)
                bytes += HeaderStart(9, 16000);
            reads.push_back({std::size_t(bytes.size()), at});
        }
        return std::tuple(bytes, reads, sentAt);
    };
    const struct {
        const char *name;
        int positions, every;
        milliseconds spacing;
    } cases[] = {
        {"after every 2nd position", 200, 2, milliseconds(400)},
        {"after every 5th position", 200, 5, milliseconds(400)},
        {"after each of five positions at once", 5, 1, milliseconds(0)},
    };
    for (const auto &c : cases) {
        const auto [bytes, reads, sentAt] = fleet(c.positions, c.every, c.spacing);
        const std::vector<FedFrame> taken = FeedTimedReads(bytes, reads);
        EXPECT_EQ(taken.size(), sentAt.size()) << c.name;
        for (const FedFrame &frame : taken) {
            const auto sent = sentAt.find(frame.Offset);
            ASSERT_NE(sent, sentAt.end()) << c.name << ": a frame invented at " << frame.Offset;
            EXPECT_LE(milliseconds(frame.FedAt) - sent->second, TLinkScanner::kLongestWait)
                << c.name << ": the position sent at " << sent->second.count() << " ms";
        }
    }
}

// Garbage read slowly or with late segments invents no frame and costs
// none beyond its reach.
TEST(FrameScanner, SlowGarbageCostsNoFrameBeyondItsReach) {
    const GarbledStream stream(20261216, 150);
    const std::size_t size = std::size_t(stream.Bytes.size());
    std::map<std::size_t, std::size_t> sent; // offset, size
    std::vector<FrameSpan> frames;
    for (const GarbledStream::Sent &frame : stream.Frames) {
        sent[frame.Offset] = frame.Size;
        frames.push_back({frame.Offset, frame.Size});
    }
    const auto inReach = [&](std::size_t offset) {
        return std::any_of(stream.Bursts.begin(), stream.Bursts.end(), [&](const GarbledStream::Burst &burst) {
            return burst.Begin <= offset && offset < burst.End + stream.Longest;
        });
    };
    QRandomGenerator random(159);
    const struct {
        std::string name;
        std::vector<TimedRead> reads;
    } ways[] = {
        {"1 KB/s", PacedReads(size, frames, random, 1000)},
        {"4 KB/s, pauses of 10 s", PacedReads(size, frames, random, 4000, 10000)},
        {"each frame's last segment 3 s late", StalledReads(size, frames, random, 3000)},
    };
    for (const auto &way : ways) {
        SCOPED_TRACE(way.name);
        std::set<std::size_t> taken;
        for (const FedFrame &frame : FeedTimedReads(stream.Bytes, way.reads)) {
            taken.insert(frame.Offset);
            const auto found = sent.find(frame.Offset);
            EXPECT_TRUE((found != sent.end() && found->second == frame.Size) || stream.Loose.count(frame.Offset))
                << "a frame invented at " << frame.Offset;
        }
        for (const GarbledStream::Sent &frame : stream.Frames)
            if (GarbledStream::Handled(frame.Type) && !taken.count(frame.Offset))
                EXPECT_TRUE(inReach(frame.Offset)) << "the frame at " << frame.Offset << " lost";
    }
}

} // namespace
