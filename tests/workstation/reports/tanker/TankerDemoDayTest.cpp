// The fuel-tanker computation over a day of the demo fleet's tanker: every
// dispensing the generator recorded is one issue.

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
    explicit TMemoryHours(std::vector<TTrackCacheRec> records) : records_(std::move(records)) {}
    void BeginObject(quint64) override {}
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

TEST(TankerDemoDay, EachDispensingIsOneIssue) {
    FleetOptions options;
    options.Objects = 10;
    options.Days = 1;
    options.Seed = 11;
    options.Until = EncodeDate(2024, 3, 6); // Tuesday 5 March, a working day
    const FleetModel model = FleetModel::Demo(options);
    std::size_t tanker = 0;
    while (tanker < model.Catalogue().Objects.size() && model.Catalogue().Objects[tanker].FuelVol2 <= 0)
        ++tanker;
    ASSERT_LT(tanker, model.Catalogue().Objects.size()) << "the demo fleet has a tanker";
    const FleetObject &object = model.Catalogue().Objects[tanker];
    const ObjectTrack track = model.Track(tanker);
    std::vector<TTrackCacheRec> records;
    for (const TrackRow &row : track.Rows)
        records.push_back(TrackRecord(row));
    TMemoryHours server(records);
    const TSMovePointSet objects{{object.Id, ObjectRecord(object)}};
    TTankerComputation computation(server, objects);
    computation.Hooks.NowUtc = [&] { return model.Until() + 1; };
    computation.Hooks.Pump = [] {};
    TTankerRequest request;
    request.ObjectId = object.Id;
    request.From = model.From();
    request.To = model.Until();
    request.MinIssueVolume = 16;
    request.IgnoreCache = true;
    request.CacheRoot = QStringLiteral("/nonexistent");
    const TTankerResult result = computation.ComputeObject(request);

    std::vector<double> dispensed;
    for (const FleetEvent &e : track.Events)
        if (e.Kind == FleetEventKind::Dispense)
            dispensed.push_back(e.Value);
    ASSERT_FALSE(dispensed.empty()) << "the tanker dispensed that day";
    std::vector<const TRezRow *> issues;
    for (const TRezRow &row : result.Rows)
        if (row.Kind == TRezRow::Issue)
            issues.push_back(&row);
    ASSERT_EQ(issues.size(), dispensed.size());
    double sum = 0;
    for (std::size_t i = 0; i < issues.size(); ++i) {
        EXPECT_NEAR(issues[i]->Value, dispensed[i], 1) << i;
        sum += dispensed[i];
    }
    EXPECT_NEAR(result.OUTVOL, sum, 1);
    EXPECT_EQ(result.FuelSystem, 1) << "the tanker's tank is the second system";
}

} // namespace
