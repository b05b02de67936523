/*
 * Turns a simulated fleet, or a single standing object, into the bytes its live link sends. For a
 * fleet, rows and frames are both taken from the start in the options to the fleet's own horizon,
 * so they cover the same span.
 */
#include "tests/workstation/mainwindow/link/LiveFleetStream.h"

#include "standin/live/LiveFleet.h"
#include "standin/live/LiveRows.h"

TLiveFleetStream MakeLiveFleetStream(const FleetOptions &options, FleetClock horizon) {
    const LiveFleet fleet(options, horizon);
    TLiveFleetStream stream;
    stream.Catalogue = fleet.Model().Catalogue();
    const FleetClock from = DateTimeToClock(options.From);
    for (std::size_t i = 0; i < fleet.Size(); ++i)
        stream.Rows.push_back(fleet.RowsBetween(i, from, fleet.Horizon()));
    for (const QByteArray &frames : fleet.FramesBetween(from, fleet.Horizon()))
        stream.Frames += frames;
    return stream;
}

QByteArray TankFrames(const FleetObject &object, float level, TDateTime time, const std::vector<FleetEventKind> &events) {
    ObjectTrack track;
    TrackRow row;
    row.RegTime = time;
    row.X = 37.6;
    row.Y = 55.7;
    row.Nav = 1;
    row.Fuel1 = level;
    track.Rows.push_back(row);
    for (std::size_t i = 0; i < events.size(); ++i) {
        FleetEvent event;
        event.Kind = events[i];
        // Event i lies i + 1 seconds after the position, a second being 1/86400 of a day: the
        // first at one second, the second at two. Distinct times keep the events in the order
        // given.
        event.Start = event.End = time + double(i + 1) / 86400;
        event.Lon = row.X;
        event.Lat = row.Y;
        track.Events.push_back(event);
    }
    QByteArray frames =
        LinkFrames::Position(LiveRows::FrameTypeOf(object), object.Id, LiveRows::PositionOf(object, row, false, 0));
    for (const LinkEvent &event : LiveTimeline::Of(object, track).Events)
        frames += LinkFrames::Event(object.Id, event);
    return frames;
}
