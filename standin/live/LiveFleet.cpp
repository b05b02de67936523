/*
 * Generates a fleet's tracks and event timelines once, up to a horizon, then cuts time windows out
 * of them by binary search. Windows are open at the start and closed at the end, so a caller that
 * passes one window's end as the next one's start gets each row and event once. Rows and idle
 * flags share one index.
 */
#include "standin/live/LiveFleet.h"

#include "standin/live/LiveRows.h"

#include <algorithm>
#include <future>

namespace {

FleetOptions WithHorizon(FleetOptions options, FleetClock horizon) {
    options.Until = ClockToDateTime(horizon);
    return options;
}

} // namespace

LiveFleet::LiveFleet(const FleetOptions &options, FleetClock horizon)
    : model_(FleetModel::Demo(WithHorizon(options, horizon))), horizon_(horizon) {
    // Objects are independent: make them on every core there is.
    std::vector<std::future<LiveObject>> made;
    // The tasks share model_, which is ready before this body runs. Collecting the results in
    // starting order keeps objects_[i] matched to the catalogue's object i.
    for (std::size_t i = 0; i < model_.Catalogue().Objects.size(); ++i)
        made.push_back(std::async(std::launch::async, [this, i] {
            LiveObject o{model_.Track(i), {}};
            o.Timeline = LiveTimeline::Of(Object(i), o.Track);
            return o;
        }));
    for (auto &m : made)
        objects_.push_back(m.get());
}

// Counts the rows at or before the time, which needs rows sorted by time. With rows at 10, 20 and
// 30, asking after 20 gives 2, the index of row 30; one less is the newest row.
std::size_t LiveFleet::FirstRowAfter(std::size_t i, FleetClock after) const {
    const auto &rows = Rows(i);
    const TDateTime t = ClockToDateTime(after);
    return std::size_t(std::upper_bound(rows.begin(), rows.end(), t,
                                        [](TDateTime v, const TrackRow &r) { return v < r.RegTime; }) - rows.begin());
}

std::vector<TrackRow> LiveFleet::RowsBetween(std::size_t i, FleetClock after, FleetClock upTo) const {
    const auto &rows = Rows(i);
    return {rows.begin() + std::ptrdiff_t(FirstRowAfter(i, after)), rows.begin() + std::ptrdiff_t(FirstRowAfter(i, upTo))};
}

quint32 LiveFleet::DriverOf(std::size_t i, TDateTime time) const {
    // A driver per object and day, another the next day.
    const auto &drivers = model_.Catalogue().Drivers;
    if (drivers.empty())
        return 0;
    // Days are counted in local time, so the driver changes at local midnight. Object 3 on day
    // 20000 with 7 drivers gets index 20003 % 7 = 4.
    const auto day = std::size_t((DateTimeToClock(time) + model_.UtcOffsetSeconds()) / 86400);
    return quint32(drivers[(i + day) % drivers.size()].Code);
}

QByteArray LiveFleet::PositionFrame(std::size_t i, std::size_t row) const {
    const FleetObject &object = Object(i);
    const TrackRow &r = Rows(i)[row];
    const LinkPosition position = LiveRows::PositionOf(object, r, objects_[i].Timeline.Idle[row], DriverOf(i, r.RegTime));
    return LinkFrames::Position(LiveRows::FrameTypeOf(object), object.Id, position);
}

QHash<int, QByteArray> LiveFleet::FramesBetween(FleetClock after, FleetClock upTo) const {
    QHash<int, QByteArray> frames;
    const TDateTime from = ClockToDateTime(after), to = ClockToDateTime(upTo);
    for (std::size_t i = 0; i < Size(); ++i) {
        // The lookup adds the group even when nothing is due, so a group's bytes may be empty.
        QByteArray &out = frames[Object(i).DispatcherGroupId];
        const auto &events = objects_[i].Timeline.Events;
        auto event = std::upper_bound(events.begin(), events.end(), from,
                                      [](TDateTime v, const LinkEvent &e) { return v < e.Time; });
        // An event goes out ahead of the first row that is not earlier: with rows at 10 and 20,
        // events at 15 and 20 both precede the second row.
        for (std::size_t row = FirstRowAfter(i, after); row < Rows(i).size() && Rows(i)[row].RegTime <= to; ++row) {
            for (; event != events.end() && event->Time <= Rows(i)[row].RegTime; ++event)
                out += LinkFrames::Event(Object(i).Id, *event);
            out += PositionFrame(i, row);
        }
        // Events later than the window's last row go out here, as the next window starts after
        // them.
        for (; event != events.end() && event->Time <= to; ++event)
            out += LinkFrames::Event(Object(i).Id, *event);
    }
    return frames;
}

QByteArray LiveFleet::NewestFrames(int group, FleetClock now) const {
    QByteArray frames;
    for (std::size_t i = 0; i < Size(); ++i) {
        const std::size_t next = FirstRowAfter(i, now);
        // Both sides are cut to 16 bits, so group 65537 matches 1. With next at 0 the object has
        // no row yet.
        if (qint16(Object(i).DispatcherGroupId) == qint16(group) && next > 0)
            frames += PositionFrame(i, next - 1);
    }
    return frames;
}
