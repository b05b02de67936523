#pragma once

#include "standin/generator/FleetModel.h"
#include "standin/generator/VehicleSimulator.h"
#include "workstation/core/FuelHelpers.h"
#include "workstation/core/HourCacheFile.h"
#include "workstation/core/TrackAnalysis.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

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

// The object record the workstation fills from the object list: the
// settings the path analysis reads, and the sensors (the analysis records
// fills and drains only for an object with the fuel level sensor 1001).
inline TSMovePoint ObjectRecord(const FleetObject &object) {
    TSMovePoint record;
    record.Options = quint16(object.Options);
    record.Voltage = object.Voltage;
    record.DeltaFuelPlus = object.DeltaFuelPlus;
    record.DeltaFuelMinus = object.DeltaFuelMinus;
    record.MinStay = float(object.MinStay) / 86400;
    record.MinRun = float(object.MinRun) / 86400;
    record.OdoCoeff = object.OdoCoeff;
    record.Rash = object.Rash * 0.01f;
    record.Rash2 = object.Rash2 * 0.01f;
    record.SummerStart = quint16(object.SummerStart & 0xFF);
    record.SummerEnd = quint16(object.SummerStart >> 8);
    for (const Sensor &sensor : object.Sensors) {
        TSensorInfo &info = record.Sensors[unsigned(sensor.Id)];
        info.Name = sensor.Name;
        info.SType = quint8(sensor.SType);
        info.MappedIn = sensor.MappedIn;
    }
    return record;
}

// A row as the loader's track query gives it (the generator already reports
// no speed without a fix).
inline TTrackCacheRec TrackRecord(const TrackRow &row) {
    TTrackCacheRec r{.REG_TIME = row.RegTime, .O_X = float(row.X), .O_Y = float(row.Y), .O_VEL = row.Vel,
                     .O_CUR = row.Cur, .O_POW = row.Pow, .O_POW2 = row.Pow2, .O_FUEL1 = row.Fuel1,
                     .O_FUEL2 = row.Fuel2, .O_FUEL1_2 = row.Fuel1_2, .O_FUEL2_2 = row.Fuel2_2, .Univ = {},
                     .O_SWITCHS = row.Switches, .NavValid = quint8(row.Nav & 1), .Reserved = 0,
                     .O_PTYPE = row.PType, .O_H = row.H};
    r.Univ[UnivIn1Element] = row.UnivIn1;
    r.Univ[UnivIn2Element] = row.UnivIn2;
    r.Univ[RashElement] = row.Rash;
    r.Univ[Rash2Element] = row.Rash_2;
    return r;
}

// The events a dispatcher gets on a path of the rows over the period (UTC):
// the rows go into points hour by hour as the track loader takes them, and
// the path analysis runs with the level changes smoothed, as the workstation
// always has it.
inline TInterestPointList PathEvents(const std::vector<TrackRow> &rows, const FleetObject &object, TDateTime from,
                                     TDateTime to) {
    const TSMovePoint record = ObjectRecord(object);
    TTrackContainer path;
    path.ObjectId = object.Id;
    path.CheckVoltage = (record.Options & ooCheckVoltage) != 0;
    const qint64 firstHour = HourIndexOf(from);
    const int hours = int(HourIndexOf(to) - firstHour + 1);
    TPathPointsBuilder builder(from, to, TTrackSlots::Of(path), hours);
    auto row = rows.begin();
    for (qint64 hour = firstHour; hour < firstHour + hours; ++hour) {
        std::vector<TTrackCacheRec> records;
        for (; row != rows.end() && HourIndexOf(row->RegTime) <= hour; ++row)
            if (HourIndexOf(row->RegTime) == hour)
                records.push_back(TrackRecord(*row));
        builder.AddHour(records, hour);
    }
    path.Points = builder.TakePoints();
    const bool smoothing = FuelDeltaSmoothing.exchange(true);
    TTrackAnalysis(&record, false).Analyse(path, from, to);
    FuelDeltaSmoothing = smoothing;
    return path.Events;
}

inline TInterestPointList OfKinds(const TInterestPointList &events, std::initializer_list<TInterestKind> kinds) {
    TInterestPointList found;
    for (const TInterestPoint &e : events)
        if (std::find(kinds.begin(), kinds.end(), e.Kind) != kinds.end())
            found.push_back(e);
    return found;
}
