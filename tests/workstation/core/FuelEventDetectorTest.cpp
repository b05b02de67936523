/*
 * Feeds level tracks to the fuel event detector point by point and checks which fills and drains
 * it closes, where they start and end, and whether they count. One table of cases drives both the
 * detector alone and the whole path analysis, with results and expectations brought into the same
 * Found form so that whole lists can be compared. Two further tests use small tracks of their own
 * for open events, the opening place and the settings.
 */
#include "FuelEventCases.h"

#include "workstation/core/FuelEventDetector.h"
#include "workstation/core/FuelHelpers.h"
#include "workstation/core/TrackAnalysis.h"

#include <gtest/gtest.h>

namespace {

struct Found {
    bool fill;
    TDateTime start, end;
    float litres;
    bool counts;

    // Compares times and litres exactly, so both sides have to take them from the same points and
    // levels.
    bool operator==(const Found &) const = default;
};

// Lets a failed comparison print readable events: times are in days, hence the 86400. The 70 l
// case reads "fill 77 l from 360 s to 540 s".
std::ostream &operator<<(std::ostream &out, const Found &f) {
    return out << (f.fill ? "fill " : "drain ") << f.litres << " l from " << (f.start - FuelEventCases::Start) * 86400
               << " s to " << (f.end - FuelEventCases::Start) * 86400 << " s" << (f.counts ? "" : ", not counted");
}

// Turns point indexes into times and litres. With countedOnly, events that do not count are left
// out, such as the drain over 6 km: 90 steps of 70 m make 6.3 km.
std::vector<Found> Expected(const FuelEventCases::Case &c, bool countedOnly) {
    const TTrackPointSet points = FuelEventCases::Points(c);
    std::vector<Found> found;
    for (const FuelEventCases::Event &e : c.Events)
        if (e.Counts || !countedOnly)
            found.push_back({e.Fill, points[e.Start].REG_TIME, points[e.End].REG_TIME,
                             std::fabs(points[e.End].FUEL - points[e.Start].FUEL), e.Counts});
    return found;
}

TFuelEventSettings CaseSettings() {
    TFuelEventSettings settings;
    settings.RiseLimit = 50;
    // Drops are negative changes, so this limit is the negated form of the object's DeltaFuelMinus
    // of 50.
    settings.DropLimit = -50;
    settings.Smoother = TDualSmoother();
    return settings;
}

class FuelEventDetectorTest : public ::testing::Test {
protected:
    // The switch is a global that outlives the test, so TearDown turns it off again for the tests
    // that follow.
    void SetUp() override { FuelDeltaSmoothing = true; }
    void TearDown() override { FuelDeltaSmoothing = false; }
};

} // namespace

TEST_F(FuelEventDetectorTest, TheMachineClosesTheCasesEventsWithTheirStartsAndTheFallRule) {
    for (const FuelEventCases::Case &c : FuelEventCases::All()) {
        SCOPED_TRACE(c.Name);
        const TTrackPointSet points = FuelEventCases::Points(c);
        // The detector carries state from point to point, so each case needs a new one, fed in
        // order from index 0.
        TFuelEventDetector detector(CaseSettings());
        std::vector<Found> found;
        for (std::size_t i = 0; i < points.size(); ++i)
            if (const auto e = detector.Next(points, i))
                found.push_back({!(e->StartLevel > e->EndLevel), points[e->Start].REG_TIME, points[e->End].REG_TIME,
                                 std::fabs(e->EndLevel - e->StartLevel), e->Counts});
        EXPECT_EQ(found, Expected(c, false));
        // Zero means that no event is left open after the last point.
        EXPECT_EQ(detector.State(), 0);
    }
}

TEST_F(FuelEventDetectorTest, ThePathAnalysisFindsTheSameEvents) {
    const TSMovePoint object = FuelEventCases::Object();
    for (const FuelEventCases::Case &c : FuelEventCases::All()) {
        SCOPED_TRACE(c.Name);
        TTrackContainer path;
        path.Points = FuelEventCases::Points(c);
        TTrackAnalysis analysis(&object, false);
        // A window of one day takes in every case; the longest track lasts 56 minutes.
        analysis.Analyse(path, FuelEventCases::Start, FuelEventCases::Start + 1);
        std::vector<Found> found;
        for (const TInterestPoint &e : path.Events)
            if (e.Kind == ikRefuelling || e.Kind == ikLossOfFuel)
                found.push_back({e.Kind == ikRefuelling, e.StartTime, e.EndTime, e.Value, true});
        EXPECT_EQ(found, Expected(c, true));
    }
}

// An event still open at the last point is never closed; an event keeps
// the point where it was seen and that point's place.
TEST_F(FuelEventDetectorTest, AnOpenEventStaysOpenAndAnEventKeepsItsOpeningPlace) {
    // The 70 l rise opens a fill and the next 10 l continue it, so nothing closes it before the
    // track ends.
    const TTrackPointSet open = FuelEventCases::Points({"open", {{0, 100}, {30, 170}, {30, 180}}, {}});
    TFuelEventDetector detector(CaseSettings());
    for (std::size_t i = 0; i < open.size(); ++i)
        EXPECT_FALSE(detector.Next(open, i));
    EXPECT_EQ(detector.State(), 1);

    // The rise to 170 opens the fill at point 2 and the fall to 150 closes it at point 3. Points
    // 1, 2 and 3 lie 100 m apart, so a place taken from the start or the end would show.
    const TTrackPointSet moved =
        FuelEventCases::Points({"moved", {{0, 100}, {30, 100}, {30, 170, 100}, {30, 150, 100}}, {}});
    TFuelEventDetector again(CaseSettings());
    again.Next(moved, 0);
    again.Next(moved, 1);
    EXPECT_FALSE(again.Next(moved, 2));
    const std::optional<TFuelEvent> event = again.Next(moved, 3);
    ASSERT_TRUE(event);
    EXPECT_EQ(event->Opening, 2u);
    EXPECT_EQ(event->OpeningLon, moved[2].O_X);
    EXPECT_EQ(event->OpeningLat, moved[2].O_Y);
    // The start is searched back from the opening to the low level before it, and so differs from
    // the opening point.
    EXPECT_EQ(event->Start, 1u);
    EXPECT_EQ(event->End, 3u);
    EXPECT_FALSE(event->Fall);
    EXPECT_FLOAT_EQ(event->StartLevel, 100);
    EXPECT_FLOAT_EQ(event->EndLevel, 150);
}

// The second tank reads FUEL_2; without a smoother a change counts as it is;
// the continuation limits decide how long a slow fill goes on.
TEST_F(FuelEventDetectorTest, TheSettingsChooseTheTankTheSmootherAndTheContinuation) {
    TTrackPointSet points =
        FuelEventCases::Points({"second tank", {{0, 0}, {30, 0}, {30, 0}, {30, 0}, {30, 0}, {30, 0}, {30, 0}}, {}});
    // The 60 l rise at point 3 opens the fill. The next change, 0.05 l, is above a limit of 0.0001
    // and the fill goes on to the fall at point 6; under a limit of 0.1 it ends at point 4. The
    // unchanged point 5 does not end it.
    const float second[] = {100, 100, 100.5f, 160.5f, 160.55f, 160.55f, 150};
    for (std::size_t i = 0; i < points.size(); ++i) {
        points[i].FUEL_2 = second[i];
        points[i].FUEL = 1000 - 100 * float(i);   // falls the first tank would report
    }
    const struct {
        float continuation;
        std::size_t end;
    } cases[] = {{0.0001f, 6}, {0.1f, 4}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.continuation);
        TFuelEventSettings settings = CaseSettings();
        settings.Tank = 1;
        settings.Smoother.reset();   // smoothed, +60 after +0.5 would be 48.1
        settings.RiseContinuation = c.continuation;
        settings.DropContinuation = -c.continuation;
        TFuelEventDetector detector(settings);
        std::vector<TFuelEvent> events;
        for (std::size_t i = 0; i < points.size(); ++i)
            if (const auto e = detector.Next(points, i))
                events.push_back(*e);
        // The closing fall of 10.55 l is far from the drop limit of 50, so no drain may follow the
        // fill.
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].Opening, 3u);
        EXPECT_EQ(events[0].End, c.end);
        EXPECT_FLOAT_EQ(events[0].StartLevel, 100);
        EXPECT_FLOAT_EQ(events[0].EndLevel, second[c.end]);
    }
}
