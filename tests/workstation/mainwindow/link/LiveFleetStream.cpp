#include "tests/workstation/mainwindow/link/LiveFleetStream.h"

#include "standin/live/LiveFleet.h"
#include "standin/live/LiveRows.h"

TLiveFleetStream MakeLiveFleetStream(const FleetOptions &options, FleetClock horizon) {
    const LiveFleet fleet(options, horizon);
    TLiveFleetStream stream;
    stream.Catalogue = fleet.Model().Catalogue();
    const FleetClock from = DateTimeToClock(options.From);
    for (std::size_t i = 0; i < fleet.Size(); ++i) {
        stream.Rows.push_back(fleet.RowsBetween(i, from, fleet.Horizon()));
        stream.CarriesLevels.push_back(LiveRows::FrameTypeOf(fleet.Object(i)) != dtPosition);
    }
    for (const QByteArray &frames : fleet.FramesBetween(from, fleet.Horizon()))
        stream.Frames += frames;
    return stream;
}
