#pragma once

#include "standin/generator/FleetModel.h"
#include "tests/standin/FleetTestSupport.h"

#include <vector>

// The demo fleet's month that the report benchmarks run over: the first
// `objects` of its objects over the 31 days to 1 April 2024.
inline FleetModel DemoFleetMonth(int objects) {
    FleetOptions options;
    options.Objects = objects;
    options.Days = 31;
    options.Seed = 11;
    options.Until = EncodeDate(2024, 4, 1);
    return FleetModel::Demo(options);
}

// One object of the demo fleet over 31 days, as the server's rows would
// come: generated once for the benchmark program.
struct TDemoMonth {
    quint64 ObjectId = 0;
    TSMovePoint Object;
    TDateTime From = 0;
    TDateTime To = 0;
    std::vector<TTrackCacheRec> Records; // in time order

    static const TDemoMonth &Get() {
        static const TDemoMonth month = Make();
        return month;
    }

private:
    static TDemoMonth Make() {
        const FleetModel model = DemoFleetMonth(1);
        TDemoMonth month;
        month.ObjectId = model.Catalogue().Objects[0].Id;
        month.Object = ObjectRecord(model.Catalogue().Objects[0]);
        month.From = model.From();
        month.To = model.Until();
        for (const TrackRow &row : model.Track(0).Rows)
            month.Records.push_back(TrackRecord(row));
        return month;
    }
};
