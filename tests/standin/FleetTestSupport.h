#pragma once

#include "standin/generator/FleetModel.h"
#include "standin/generator/VehicleSimulator.h"
#include "workstation/core/FuelHelpers.h"
#include "workstation/core/GeoDistance.h"
#include "workstation/core/Smoothers.h"

#include <cmath>

#include <functional>

inline double Level(const TrackRow &row) { return row.Fuel1 + row.Fuel2; }

inline qint64 SecondsBetween(TDateTime a, TDateTime b) { return DateTimeToClock(b) - DateTimeToClock(a); }

// Rows of a track from `from` to `to`, both included.
inline std::vector<TrackRow> RowsBetween(const ObjectTrack &track, TDateTime from, TDateTime to) {
    std::vector<TrackRow> rows;
    for (const TrackRow &row : track.Rows)
        if (row.RegTime >= from && row.RegTime <= to)
            rows.push_back(row);
    return rows;
}

inline std::vector<FleetEvent> EventsOf(const ObjectTrack &track, FleetEventKind kind) {
    std::vector<FleetEvent> events;
    for (const FleetEvent &e : track.Events)
        if (e.Kind == kind)
            events.push_back(e);
    return events;
}

// A small demo fleet with a fixed end, so that runs compare.
inline FleetOptions SmallDemo(quint64 seed = 7, int objects = 6, int days = 3) {
    FleetOptions options;
    options.Objects = objects;
    options.Days = days;
    options.Seed = seed;
    options.Until = EncodeDate(2024, 3, 6) + EncodeTime(15, 20, 0);
    return options;
}

struct SeenFuelEvent {
    bool Refuel;
    TDateTime Start, End;
    double Litres;
};

// The fill and drain rule of the path analysis over the first tank, with the
// level changes smoothed as the workstation always does: what a dispatcher
// will see in the generated rows.
inline std::vector<SeenFuelEvent> FuelEventsSeenByAnalysis(const std::vector<TrackRow> &rows, const FleetObject &object) {
    std::vector<TTrackPoint> points;
    for (const TrackRow &row : rows) {
        TTrackPoint p;
        p.REG_TIME = row.RegTime;
        p.O_X = float(row.X);
        p.O_Y = float(row.Y);
        p.O_VEL = row.Nav ? row.Vel : 0;
        p.FUEL = row.Fuel1 + row.Fuel2;
        points.push_back(p);
    }
    const float riseLimit = float(object.DeltaFuelPlus), dropLimit = -float(object.DeltaFuelMinus);
    float up = riseLimit, down = dropLimit, prevFuel = 0;
    int state = 0;
    std::size_t mark = 0;
    TDateTime lastEnd = 0;
    TDualSmoother smoother;
    std::vector<SeenFuelEvent> seen;
    for (std::size_t i = 0; i < points.size(); ++i) {
        const TTrackPoint &s = points[i];
        if (i == 0) {
            prevFuel = s.FUEL;
            continue;
        }
        float delta = s.FUEL - prevFuel;
        if (delta == 0)
            continue;
        prevFuel = s.FUEL;
        delta = smoother.Next(s.O_VEL, delta);
        if (delta > up) {
            if (state == 0) {
                state = 1;
                up = 0.0001f;
                down = dropLimit;
                mark = i;
            }
        } else if (delta < down) {
            if (state == 0) {
                state = -1;
                up = riseLimit;
                down = -0.0001f;
                mark = i;
            }
        } else if (state != 0) {
            const bool rising = state > 0;
            state = 0;
            up = riseLimit;
            down = dropLimit;
            mark = rising ? FindFuelLowBefore(points, mark, int(points.size()), 0, lastEnd)
                          : FindFuelHighBefore(points, mark, 0, riseLimit, lastEnd);
            lastEnd = s.REG_TIME;
            const bool counts = rising || s.REG_TIME - points[mark].REG_TIME < 30 * OneMinute ||
                                GeoDistance(false, points[mark].O_X, points[mark].O_Y, s.O_X, s.O_Y) < 5000;
            if (counts)
                seen.push_back({s.FUEL > points[mark].FUEL, points[mark].REG_TIME, s.REG_TIME,
                                std::fabs(s.FUEL - points[mark].FUEL)});
        }
    }
    return seen;
}
