// How long a header whose span does not come may hold the frames behind it
// on the live link, timed by a test clock: a small fleet sends too few bytes
// to fill a false header's span, so the wait is bounded by time, and what
// the link's end finds inside such a span is applied.

#include "tests/workstation/mainwindow/link/LiveRig.h"
#include "tests/workstation/mainwindow/link/TestFrames.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace {

using namespace LiveRig;
using namespace TestFrames;
using std::chrono::milliseconds;

constexpr int kVehicles = 25;
constexpr milliseconds kPeriod{10000};
constexpr milliseconds kKeepAlivePeriod{15000};

// What the server sends at a moment.
struct Sent {
    milliseconds At{0};
    QByteArray Bytes;
    quint64 Vehicle = 0; // 0: no position
    float X = 0;
};

// `vehicles` each sending a position every 10 s, spread over the period, and
// the keep-alive answers every 15 s, for `periods` periods; `after` is sent
// at 10 s, right after the first period's last position.
std::vector<Sent> FleetStream(int vehicles, int periods, const QByteArray &after) {
    std::vector<Sent> sent;
    for (int period = 0; period < periods; ++period) {
        for (int vehicle = 1; vehicle <= vehicles; ++vehicle) {
            const float x = float(period + 1);
            sent.push_back({period * kPeriod + vehicle * kPeriod / (vehicles + 1),
                            PositionExt3(quint64(vehicle), At(period - 100.0, 40, true, x)), quint64(vehicle),
                            x});
        }
    }
    for (milliseconds at = kKeepAlivePeriod; at < periods * kPeriod; at += kKeepAlivePeriod)
        sent.push_back({at, ConnAlive()});
    std::stable_sort(sent.begin(), sent.end(), [](const Sent &a, const Sent &b) { return a.At < b.At; });
    const auto second = std::find_if(sent.begin(), sent.end(), [](const Sent &s) { return s.At > kPeriod; });
    sent.insert(second, {kPeriod + milliseconds(1), after});
    return sent;
}

// The same with `header` sent right after every `every`th position.
std::vector<Sent> FleetStreamWithHeaders(int vehicles, int periods, const QByteArray &header, int every) {
    std::vector<Sent> sent;
    int positions = 0;
    for (const Sent &send : FleetStream(vehicles, periods, {})) {
        sent.push_back(send);
        if (send.Vehicle != 0 && ++positions % every == 0)
            sent.push_back({send.At + milliseconds(1), header});
    }
    return sent;
}

// The longest a position took to be applied after it came, and the longest
// a keep-alive answer did.
struct Delays {
    milliseconds Position{0};
    milliseconds KeepAlive{0};
};

// The link as the program runs it: each send is read as it comes, and while
// a header waits the buffer is scanned again when the link asks, whatever
// comes meanwhile.
Delays RunTheLink(Rig &rig, const std::vector<Sent> &sent) {
    for (int vehicle = 1; vehicle <= kVehicles; ++vehicle)
        rig.Objects[quint64(vehicle)];
    Delays delays;
    std::map<quint64, std::vector<const Sent *>> positions; // not yet applied
    std::vector<milliseconds> keepAlives;                   // every one sent
    std::size_t keepAlivesApplied = 0;
    std::optional<milliseconds> rescan;
    const auto scanned = [&](const TLinkReadResult &result) {
        rescan = result.ScanAgainIn ? std::optional(rig.Steady + *result.ScanAgainIn) : std::nullopt;
        for (auto &[vehicle, waiting] : positions) {
            for (; !waiting.empty() && rig.Objects[vehicle].X >= waiting.front()->X;
                 waiting.erase(waiting.begin()))
                delays.Position = std::max(delays.Position, rig.Steady - waiting.front()->At);
        }
        const std::size_t logged = std::size_t(rig.Log.filter(QStringLiteral("dtConnAlive")).size());
        for (; keepAlivesApplied < logged; ++keepAlivesApplied)
            delays.KeepAlive = std::max(delays.KeepAlive, rig.Steady - keepAlives[keepAlivesApplied]);
    };
    const auto rescanUntil = [&](milliseconds until) {
        while (rescan && *rescan <= until) {
            rig.Steady = *rescan;
            scanned(rig.Live.ParseServerData(rig.ReceiveBuffer));
        }
    };
    for (const Sent &send : sent) {
        rescanUntil(send.At);
        rig.Steady = send.At;
        if (send.Vehicle != 0)
            positions[send.Vehicle].push_back(&send);
        if (send.Bytes == ConnAlive())
            keepAlives.push_back(send.At);
        scanned(rig.Receive(send.Bytes));
    }
    rescanUntil(sent.back().At + kPeriod);
    for (const auto &[vehicle, waiting] : positions)
        EXPECT_TRUE(waiting.empty()) << "vehicle " << vehicle << ": " << waiting.size() << " never applied";
    EXPECT_EQ(keepAlivesApplied, keepAlives.size()) << "keep-alive answers applied";
    return delays;
}

// 25 vehicles each reporting every 10 s, keep-alive answers every 15 s, and
// right after a whole frame one header that never completes: of an ignored
// kind announcing 16,000 bytes, or a long position cut short. No position
// and no keep-alive answer is applied later than the bound after it came;
// nor on a quiet link carrying keep-alive answers alone.
TEST(LiveHeldFrames, NoFrameWaitsLongerThanTheBoundBehindAHeaderThatNeverCompletes) {
    const QByteArray longPosition =
        PositionExt3(99, At(-200), {false, 0, 0, std::vector<std::pair<qint32, float>>(100, {1, 2.0f})});
    const struct {
        const char *name;
        QByteArray after;
    } headers[] = {
        {"nothing", {}},
        {"a header of an ignored kind announcing 16,000 bytes", HeaderStart(9, 16000)},
        {"a position of 100 items cut after 100 bytes", longPosition.left(100)},
    };
    for (const auto &h : headers) {
        for (const int vehicles : {kVehicles, 0}) {
            SCOPED_TRACE(std::string(h.name) + ", " + std::to_string(vehicles) + " vehicles");
            Rig rig;
            const Delays delays = RunTheLink(rig, FleetStream(vehicles, 12, h.after));
            EXPECT_LE(delays.Position, TLinkScanner::kLongestWait);
            EXPECT_LE(delays.KeepAlive, TLinkScanner::kLongestWait);
        }
    }
}

// 20 vehicles each reporting every 10 s, and a header of an ignored kind
// announcing 16,000 bytes, never completed, after every 2nd or every 5th
// position: no position waits longer than the bound after it came, however
// many such headers came before it.
TEST(LiveHeldFrames, WrongHeadersInARowHoldTheFleetNoLongerThanOne) {
    for (const int every : {2, 5}) {
        SCOPED_TRACE("a header after every " + std::to_string(every) + " positions");
        Rig rig;
        const Delays delays = RunTheLink(rig, FleetStreamWithHeaders(20, 12, HeaderStart(9, 16000), every));
        EXPECT_LE(delays.Position, TLinkScanner::kLongestWait);
    }
}

// A header of an ignored kind announcing 12,000 bytes, two whole positions,
// then a frame whose end marker is wrong, then the link ends (the program
// closing): both positions are applied, the later one last.
TEST(LiveHeldFrames, TheLinksEndAppliesWholePositionsInsideAHeaderThatNeverCompleted) {
    Rig rig;
    rig.Receive(PositionExt(kCarA, At(-3, 40, true, 37)));
    rig.Receive(HeaderStart(9, 12000));
    rig.Receive(PositionExt(kCarA, At(-2, 40, true, 38)));
    rig.Receive(PositionExt(kCarA, At(-1, 40, true, 39)));
    rig.Receive(Frame(dtPositionExt, kCarA, QByteArray(50, '\0'), '#'));
    EXPECT_EQ(rig.A().X, 37) << "held on the open link";
    rig.Live.EndStream(rig.ReceiveBuffer);
    EXPECT_EQ(rig.A().X, 39);
    EXPECT_EQ(rig.Log.filter(QStringLiteral("dtPositionExt: OBJ=")).size(), 3);
    EXPECT_TRUE(rig.ReceiveBuffer.isEmpty());
}

} // namespace
