// The fixes that tell how a vehicle drove next to a loss of fix are a span
// of time, whatever the tracker's rate: those of the first two minutes,
// and those of the quarter of an hour from the nearest moving one, by its
// reading or, for a tracker that reads none, by its positions, however
// long the vehicle stood before it. A period whose points
// leave that window open at either end of a loss that may be bridged
// needs the fixes beyond.

#include "workstation/core/FixWindow.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

constexpr double MetreLon = 1.0 / 62700.0;

struct Piece {
    double seconds; // how long
    double rate;    // seconds between points
    float kmh;      // 0 stands
    bool fix = true;
    bool reads = true; // false: the tracker reports positions only
};

// Points outward from a loss, nearest first, every `rate` seconds, each as
// far on as its speed takes it.
TTrackPointSet Outward(const std::vector<Piece> &pieces) {
    TTrackPointSet points;
    double t = 0, x = 37.6;
    for (const Piece &piece : pieces)
        for (double s = 0; s < piece.seconds; s += piece.rate, t += piece.rate) {
            x += piece.kmh / 3.6 * piece.rate * MetreLon;
            TTrackPoint &p = points.emplace_back();
            p.REG_TIME = EncodeDate(2024, 3, 5) + t * OneSecond;
            p.O_X = float(x);
            p.O_Y = 55.75f;
            p.O_VEL = piece.reads ? piece.kmh : 0;
            p.Flags = piece.fix ? tpNavValid : 0;
        }
    return points;
}

TEST(FixWindow, TakesTheFirstMinutesAndTheMovingQuarterOfAnHourPastAnyStand) {
    using enum TFixWindow::TUse;
    const struct Case {
        std::string name;
        std::vector<Piece> pieces;
        std::size_t kept;
        bool full;
        TFixWindow::TUse use = Placing;
    } cases[] = {
        {"at 10 s, an hour standing, then moving", {{3600, 10, 0}, {3600, 10, 40}}, 13 + 97, true},
        {"at 1 s, the same", {{3600, 1, 0}, {3600, 1, 40}}, 121 + 961, true},
        {"moving from the first fix", {{3600, 10, 40}}, 97, true},
        {"lost points first, then moving", {{600, 10, 0, false}, {3600, 10, 40}}, 97, true},
        {"standing for a day", {{25 * 3600, 60, 0}}, 3, true},
        {"standing, then points that end", {{600, 10, 0}, {300, 10, 40}}, 13 + 30, false},
        {"moving, a stand, moving", {{300, 10, 40}, {300, 10, 0}, {3600, 10, 40}}, 97, true},
        // A lone low reading on the spot tells no speed driven.
        {"a lone 4 km/h on the spot, then points that end", {{600, 10, 0}, {10, 10, 4}, {300, 10, 0}}, 13, false},
        {"crawling at 8 km/h, then driving", {{600, 10, 8}, {3600, 10, 40}}, 13 + 97, true},
        // A tracker that reports positions only drives where they do over a
        // minute, not where a receiver drifts.
        {"positions only, an hour standing, then driving", {{3600, 10, 0, true, false}, {3600, 10, 40, true, false}},
         13 + 97, true, Positions},
        {"positions only, crawling at 8 km/h, then driving",
         {{600, 10, 8, true, false}, {3600, 10, 40, true, false}}, 13 + 97, true, Positions},
        {"by readings, positions only", {{3600, 10, 0, true, false}, {3600, 10, 40, true, false}}, 13, false},
        // The nearest fix's minute reaches the first fix a minute off it, where
        // a tracker's rate brings one within three minutes.
        {"positions only, 40 s of a drive, then a point every 100 s",
         {{40, 10, 60, true, false}, {3600, 100, 0, true, false}, {3600, 10, 40, true, false}}, 5 + 1 + 97, true,
         Positions},
        {"positions only, 40 s of a drive, then a point every 200 s",
         {{40, 10, 60, true, false}, {3600, 200, 0, true, false}, {3600, 10, 40, true, false}}, 5 + 97, true,
         Positions},
        // Beyond a period every fix before the first reading is kept, and
        // positions never fill the window: the placement reads them itself.
        {"gathering, an hour standing, then driving", {{3600, 10, 0}, {3600, 10, 40}}, 360 + 97, true, Gathering},
        {"gathering positions only", {{3600, 10, 0, true, false}, {3600, 10, 40, true, false}}, 720, false,
         Gathering},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        TFixWindow window(c.use);
        std::size_t kept = 0;
        for (const TTrackPoint &p : Outward(c.pieces)) {
            const TFixWindow::TVerdict verdict = window.Next(p);
            if (verdict == TFixWindow::TVerdict::Full)
                break;
            kept += verdict == TFixWindow::TVerdict::Keep;
        }
        EXPECT_EQ(kept, c.kept);
        EXPECT_EQ(window.Full(), c.full);
    }
}

// A drive, a stand with a loss of fix in it whose fix comes back some way
// off, and a stand after, in time order.
TTrackPointSet AroundALoss(double standBefore, double backMetres, double standAfter, double driveAfter) {
    TTrackPointSet points = Outward({{1200, 10, 40}, {standBefore, 10, 0}, {600, 10, 0, false},
                                     {standAfter, 10, 0}, {driveAfter, 10, 40}});
    bool back = false;
    for (TTrackPoint &p : points) {
        back = back || (p.Flags & tpNavValid) == 0;
        if (back && (p.Flags & tpNavValid))
            p.O_X += float(backMetres * MetreLon);
    }
    return points;
}

TEST(FixWindow, APeriodNeedsTheFixesBeyondWhereALossThatMayBeBridgedLeavesItsWindowOpen) {
    const TTrackPointSet around = AroundALoss(300, 5000, 300, 1200);
    const struct Case {
        std::string name;
        TTrackPointSet points;
        bool before, after;
    } cases[] = {
        {"moving fixes within reach on both sides", around, false, false},
        {"standing on after the fix back", AroundALoss(300, 5000, 1800, 0), false, true},
        {"the moving fixes before cut by the start", TTrackPointSet(around.begin() + 50, around.end()), true, false},
        {"the fix back within reach of the held one", AroundALoss(300, 50, 1800, 0), false, false},
        {"points that begin and end without a fix", Outward({{600, 10, 0, false}}), true, true},
        {"no loss", Outward({{600, 10, 0}}), false, false},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(WindowOpensBefore(c.points), c.before);
        EXPECT_EQ(WindowOpensAfter(c.points), c.after);
    }
}

} // namespace
