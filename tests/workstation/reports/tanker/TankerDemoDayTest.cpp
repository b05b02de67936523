// The fuel-tanker computation over the demo fleet's tanker: every
// dispensing the generator recorded is one issue, and a week's book level.

#include "tests/standin/FleetTestSupport.h"

#include "standin/generator/FleetModel.h"
#include "workstation/core/HourCacheFile.h"
#include "workstation/core/ReportHourSource.h"
#include "workstation/reports/tanker/TankerComputation.h"

#include <gtest/gtest.h>

namespace {

// The server's rows of one object, hour by hour, from memory.
class TMemoryHours : public TReportHourSource {
public:
    // Takes the rows by value and moves them in, so the source owns its rows and a caller's vector
    // may go away or change afterwards.
    explicit TMemoryHours(std::vector<TTrackCacheRec> records) : records_(std::move(records)) {}
    void BeginObject(quint64) override {}
    // Scans all the rows for each hour asked, which keeps no index to maintain. Clearing first
    // means an hour without rows hands back an empty vector, not the rows of the hour before.
    void FetchHour(qint64 hour, std::vector<TTrackCacheRec> &records) override {
        records.clear();
        for (const TTrackCacheRec &r : records_)
            if (HourIndexOf(r.REG_TIME) == hour)
                records.push_back(r);
    }
    void EndObject() override {}

private:
    std::vector<TTrackCacheRec> records_;
};

// The demo fleet's first tanker over `days` to `until`, and its results.
struct TDemoTanker {
    FleetModel Model;
    std::size_t Index = 0;
    ObjectTrack Track;

    TDemoTanker(int days, TDateTime until) : Model(FleetModel::Demo(Options(days, until))) {
        const auto &objects = Model.Catalogue().Objects;
        // A tanker is the first object with a volume for its second tank. If there is none, Index
        // stops at the catalogue's size and Track stays empty.
        while (Index < objects.size() && objects[Index].FuelVol2 <= 0)
            ++Index;
        if (Index < objects.size())
            Track = Model.Track(Index);
    }
    // Must hold before Compute, which indexes the catalogue with Index unchecked; the tests assert
    // it first.
    bool Found() const { return Index < Model.Catalogue().Objects.size(); }

    // Builds the source and the computation afresh on each call, so two calls with different
    // `showPlus` share only the generated model and track.
    TTankerResult Compute(bool showPlus = true) const {
        const FleetObject &object = Model.Catalogue().Objects[Index];
        std::vector<TTrackCacheRec> records;
        for (const TrackRow &row : Track.Rows)
            records.push_back(TrackRecord(row));
        TMemoryHours server(records);
        const TSMovePointSet objects{{object.Id, ObjectRecord(object)}};
        TTankerComputation computation(server, objects);
        // TDateTime counts days, so the clock stands one day after the period's end and the whole
        // period is past, whatever the real date.
        computation.Hooks.NowUtc = [&] { return Model.Until() + 1; };
        computation.Hooks.Pump = [] {};
        TTankerRequest request;
        request.ObjectId = object.Id;
        request.From = Model.From();
        request.To = Model.Until();
        request.MinIssueVolume = 16;
        request.ShowPlus = showPlus;
        request.IgnoreCache = true;
        request.CacheRoot = QStringLiteral("/nonexistent");
        return computation.ComputeObject(request);
    }

private:
    // Static because the constructor calls it to initialise Model, before the object is complete.
    // The fixed seed and object count repeat those of the report test's demo tanker.
    static FleetOptions Options(int days, TDateTime until) {
        FleetOptions options;
        options.Objects = 10;
        options.Days = days;
        options.Seed = 11;
        options.Until = until;
        return options;
    }
};

TEST(TankerDemoDay, EachDispensingIsOneIssue) {
    const TDemoTanker demo(1, EncodeDate(2024, 3, 6)); // Tuesday 5 March, a working day
    ASSERT_TRUE(demo.Found()) << "the demo fleet has a tanker";
    const ObjectTrack &track = demo.Track;
    const TTankerResult result = demo.Compute();

    std::vector<double> dispensed;
    for (const FleetEvent &e : track.Events)
        if (e.Kind == FleetEventKind::Dispense)
            dispensed.push_back(e.Value);
    ASSERT_FALSE(dispensed.empty()) << "the tanker dispensed that day";
    std::vector<const TRezRow *> issues;
    for (const TRezRow &row : result.Rows)
        if (row.Kind == TRezRow::Issue)
            issues.push_back(&row);
    // Fatal on a mismatch, since the loop below pairs the two lists by index.
    ASSERT_EQ(issues.size(), dispensed.size());
    double sum = 0;
    for (std::size_t i = 0; i < issues.size(); ++i) {
        EXPECT_NEAR(issues[i]->Value, dispensed[i], 1) << i;
        sum += dispensed[i];
    }
    // Tighter than the loop's check: five issues each 0.5 l too high would pass there, but their
    // sum, 2.5 l off, fails here.
    EXPECT_NEAR(result.OUTVOL, sum, 1);
    EXPECT_EQ(result.FuelSystem, 1) << "the tanker's tank is the second system";
}

// A week of cargo and dispensing (Monday 4 to Sunday 10 March): the book
// level takes every fill whether the dialog shows fills or not, so both
// give the same final volume, the tank's last level, and no book level
// below empty.
TEST(TankerDemoWeek, TheBookLevelIsTheSameWhetherFillsAreShownOrNot) {
    const TDemoTanker demo(7, EncodeDate(2024, 3, 11));
    ASSERT_TRUE(demo.Found()) << "the demo fleet has a tanker";
    const TTankerResult shown = demo.Compute(true), hidden = demo.Compute(false);
    ASSERT_GT(shown.REFUELV, 0) << "the tanker took cargo that week";
    // Makes the week a real trial of the book: a tank starting at 500 l that issued 800 l would,
    // with fills left out, end at 0 with 300 l issued past it.
    ASSERT_GT(shown.OUTVOL, shown.INITVOL) << "it issued more than it started with";
    EXPECT_FLOAT_EQ(hidden.FINALVOL, shown.FINALVOL);
    EXPECT_FLOAT_EQ(hidden.REFUELV, shown.REFUELV);
    EXPECT_FLOAT_EQ(hidden.OUTVOL, shown.OUTVOL);
    const auto level = [](const TrackRow &row) { return row.Fuel1_2 + row.Fuel2_2; };
    // The tolerance grows with the cargo: 10000 l filled allows 100 l between the book and the
    // tank.
    EXPECT_NEAR(shown.FINALVOL, level(demo.Track.Rows.back()), 0.01 * shown.REFUELV);
    EXPECT_FLOAT_EQ(shown.IssuedBeyondBook, 0) << "every litre issued came from a fill the level showed";
    for (const TTankerResult *result : {&shown, &hidden})
        for (const TRezRow &row : result->Rows) {
            EXPECT_GE(row.FromLevel, 0) << row.Kind << " at " << row.BeginTime;
            EXPECT_GE(row.ToLevel, 0) << row.Kind << " at " << row.BeginTime;
        }
}

} // namespace
