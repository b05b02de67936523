/*
 * Derives an object's link events and idle flags from its finished track. Separate passes look for
 * input changes, idling, speeding and the generator's own events, and each appends to one shared
 * list in its own time order. A final sort by time makes the list fit for the binary search and
 * merge that build the frames.
 */
#include "standin/live/LiveTimeline.h"

#include "standin/generator/FleetCatalogue.h"
#include "standin/generator/VehicleSimulator.h"

#include <algorithm>

namespace {

// The pointer leads into the object's own sensor list; null means the object has no such sensor,
// and the callers then add no event.
const Sensor *SensorOf(const FleetObject &object, int id) {
    const auto found = std::find_if(object.Sensors.begin(), object.Sensors.end(), [&](const Sensor &s) { return s.Id == id; });
    return found == object.Sensors.end() ? nullptr : &*found;
}

class TimelineBuilder {
public:
    TimelineBuilder(const FleetObject &object, LiveTimeline &out) : object_(object), out_(out) {}

    void Add(TDateTime time, int code, int reaction, double lon, double lat) {
        // A reaction of 0 means there is nothing to report, so sensors without a reaction for a
        // state drop out here.
        if (reaction != 0)
            out_.Events.push_back({time, reaction, quint16(code), float(lon), float(lat)});
    }
    // A switch's active state is its REACTION_0; an analog limit's crossing is its REACTION_1.
    static int ReactionOf(const Sensor &s, bool on) {
        if (s.SType == 2)
            return on ? s.Reaction0 : s.Reaction1;
        return on ? s.Reaction1 : s.Reaction0;
    }
    void AddSensor(const TrackRow &row, int sensorId, bool on) {
        if (const Sensor *s = SensorOf(object_, sensorId))
            Add(row.RegTime, s->Id - 1, ReactionOf(*s, on), row.X, row.Y);
    }
    void AddSensor(const FleetEvent &e, int sensorId, bool on) {
        if (const Sensor *s = SensorOf(object_, sensorId))
            Add(e.Start, s->Id - 1, ReactionOf(*s, on), e.Lon, e.Lat);
    }
    // A refuel or a drain is found in the tank's level, which has no two
    // states of its own: each comes with its own reaction.
    void AddFuel(const FleetEvent &e, int reaction) {
        if (const Sensor *s = SensorOf(object_, 1001))
            Add(e.Start, s->Id - 1, reaction, e.Lon, e.Lat);
    }

    // Inputs that change between rows: digital sensors and the cold chain.
    void InputChanges(const TrackRow &before, const TrackRow &row) {
        // Compares neighbouring rows only, so the state in a track's first row raises no event. A
        // change is dated by the row that first shows it.
        for (const Sensor &s : object_.Sensors) {
            if (s.SType == 2) {
                const qint32 bit = 1 << std::max(s.MappedIn - 1, 0);
                if ((before.Switches & bit) != (row.Switches & bit))
                    AddSensor(row, s.Id, (row.Switches & bit) != 0);
            } else if (s.SType == 1 && s.MappedIn == 1 && s.Reaction1 != 0) {
                // The limit itself still counts as cold: going from -12.5 to -12.0 reports
                // nothing, and going on to -11.8 reports the crossing.
                const bool wasWarm = before.UnivIn1 > LiveTimeline::WarmLimit, warm = row.UnivIn1 > LiveTimeline::WarmLimit;
                if (wasWarm != warm)
                    AddSensor(row, s.Id, warm);
            }
        }
    }

    // Flags each row and reports where idling starts and ends. With the engine on and no speed at
    // 0, 60, 120 and 180 seconds, the start is reported at 120, when the measure is reached, not
    // back at 0. Rows before that keep a false flag, and idling that lasts to the track's end gets
    // no end event.
    void Idling(const std::vector<TrackRow> &rows) {
        out_.Idle.assign(rows.size(), false);
        FleetClock standingSince = -1;
        bool idle = false;
        for (std::size_t i = 0; i < rows.size(); ++i) {
            const TrackRow &row = rows[i];
            const bool standingWithEngine = (row.Switches & IgnitionBit) && row.Vel <= 0;
            const FleetClock now = DateTimeToClock(row.RegTime);
            // One row that moves or has the ignition off restarts the measure; -1 marks that no
            // standstill is running.
            if (!standingWithEngine)
                standingSince = -1;
            else if (standingSince < 0)
                standingSince = now;
            const bool idleNow = standingWithEngine && now - standingSince >= LiveTimeline::IdleAfterS;
            if (idleNow != idle)
                Add(row.RegTime, LiveTimeline::IdleCode, idleNow ? IdleStartReaction : IdleEndReaction, row.X, row.Y);
            idle = idleNow;
            out_.Idle[i] = idle;
        }
    }

    // Two limits keep a speed that wavers around the alarm from raising it again and again. Speeds
    // of 101, 90, 105, 79 and 101 raise it twice, at the first and the last, because only 79
    // re-arms it. Re-arming sends no event.
    void Speeding(const std::vector<TrackRow> &rows) {
        bool alarmed = false;
        for (const TrackRow &row : rows) {
            if (!alarmed && row.Vel > LiveTimeline::AlarmSpeed) {
                Add(row.RegTime, LiveTimeline::AlarmCode, SpeedingReaction, row.X, row.Y);
                alarmed = true;
            } else if (alarmed && row.Vel < LiveTimeline::AlarmRearmSpeed) {
                alarmed = false;
            }
        }
    }

    // Only an event's start is reported; its end adds nothing to the list.
    void ModelEvents(const std::vector<FleetEvent> &events) {
        for (const FleetEvent &e : events) {
            switch (e.Kind) {
            case FleetEventKind::Refuel: AddFuel(e, RefuelReaction); break;
            case FleetEventKind::Drain: AddFuel(e, DrainReaction); break;
            case FleetEventKind::PowerLoss: AddSensor(e, 1000, true); break;
            case FleetEventKind::Gap:
            case FleetEventKind::InvalidFixes: Add(e.Start, LiveTimeline::NoFixCode, NoLinkReaction, e.Lon, e.Lat); break;
            default: break;   // trips, parkings and inputs show in the rows themselves
            }
        }
    }

private:
    const FleetObject &object_;
    LiveTimeline &out_;
};

} // namespace

LiveTimeline LiveTimeline::Of(const FleetObject &object, const ObjectTrack &track) {
    LiveTimeline timeline;
    TimelineBuilder builder(object, timeline);
    // Starting at 1 gives each row a predecessor and skips tracks of one row or none.
    for (std::size_t i = 1; i < track.Rows.size(); ++i)
        builder.InputChanges(track.Rows[i - 1], track.Rows[i]);
    builder.Idling(track.Rows);
    builder.Speeding(track.Rows);
    builder.ModelEvents(track.Events);
    // The passes overlap in time, so their results must be sorted together. A stable sort keeps
    // events of the same moment in pass order: inputs, idling, speeding, then the generator's.
    std::stable_sort(timeline.Events.begin(), timeline.Events.end(),
                     [](const LinkEvent &a, const LinkEvent &b) { return a.Time < b.Time; });
    return timeline;
}
