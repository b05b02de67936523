#pragma once

#include "standin/generator/FleetModel.h"
#include "standin/generator/VehicleSimulator.h"
#include "standin/live/LiveTimeline.h"

#include <QByteArray>
#include <QHash>
#include <vector>

// The fleet a fill wrote, generated on past now: its rows and events become
// the link's frames as their time comes.
class LiveFleet {
public:
    // `options` as the fill recorded them, with its first day in From; the
    // tracks reach `horizon`.
    LiveFleet(const FleetOptions &options, FleetClock horizon);

    const FleetModel &Model() const { return model_; }
    std::size_t Size() const { return objects_.size(); }
    const FleetObject &Object(std::size_t i) const { return model_.Catalogue().Objects[i]; }
    const std::vector<TrackRow> &Rows(std::size_t i) const { return objects_[i].Track.Rows; }
    FleetClock Horizon() const { return horizon_; }

    // Rows of an object after `after` up to `upTo`, both UTC clocks.
    std::vector<TrackRow> RowsBetween(std::size_t i, FleetClock after, FleetClock upTo) const;

    // The frames of the rows and events of each object's group that fall in
    // (after, upTo], in time order per object.
    QHash<int, QByteArray> FramesBetween(FleetClock after, FleetClock upTo) const;
    // Each object's newest position up to `now`, for a group as a login
    // names it (the low 16 bits of G_ID).
    QByteArray NewestFrames(int group, FleetClock now) const;

    QByteArray PositionFrame(std::size_t i, std::size_t row) const;

private:
    struct LiveObject {
        ObjectTrack Track;
        LiveTimeline Timeline;
    };
    std::size_t FirstRowAfter(std::size_t i, FleetClock after) const;
    quint32 DriverOf(std::size_t i, TDateTime time) const;

    FleetModel model_;
    FleetClock horizon_;
    std::vector<LiveObject> objects_;
};
