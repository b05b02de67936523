#pragma once

#include "workstation/core/ObjectRecord.h"
#include "workstation/core/TrackRecords.h"

#include <cmath>
#include <vector>

// Level tracks with the fills and drains every caller of the level machine
// must find in them, for an object with DeltaFuelPlus and DeltaFuelMinus 50
// and the level sensor 1001, with the changes smoothed. A fill's start is
// searched back to the second point at most, so every track has a first
// point the events do not reach.
namespace FuelEventCases {

struct Point {
    double Seconds;    // after the previous point
    float Level;       // litres
    double Metres = 0; // east of the previous point
};

struct Event {
    bool Fill;
    std::size_t Start; // point indexes
    std::size_t End;
    bool Counts = true;
};

struct Case {
    const char *Name;
    std::vector<Point> Points;
    std::vector<Event> Events;
};

inline const TDateTime Start = EncodeDateTime(QDate(2026, 3, 2), QTime(8, 0));
constexpr double Lat = 55.0;

// `count` points 30 s apart at one level, each `metres` further east.
inline void Repeat(std::vector<Point> &points, int count, float level, double metres = 0) {
    for (int i = 0; i < count; ++i)
        points.push_back({30, level, metres});
}

inline std::vector<Point> Drain45Minutes(double metresPerPoint) {
    std::vector<Point> points{{0, 300}};
    Repeat(points, 19, 300, metresPerPoint);
    points.push_back({30, 200, metresPerPoint}); // the drop opens the drain
    Repeat(points, 88, 200, metresPerPoint);
    points.push_back({30, 201, metresPerPoint}); // a small rise ends it
    Repeat(points, 3, 201, metresPerPoint);
    return points;
}

// 95 l seven minutes before the jump, then 102 l: the fill starts at the
// lowest level within 6.5 minutes, 100 l.
inline std::vector<Point> SeventyAfterSmallRises() {
    std::vector<Point> points{{0, 95}, {30, 102}};
    Repeat(points, 10, 102);
    for (const Point &p : {Point{30, 100}, {30, 100.5f}, {30, 101}, {30, 171}, {30, 181}, {30, 180}, {30, 177},
                           {30, 177}})
        points.push_back(p);
    return points;
}

// Twelve points without a change inside a fill: as steps, their smoothed
// change (70 x 0.2^n) would fall below the continuation limit and end it.
inline std::vector<Point> UnchangedInsideAFill() {
    std::vector<Point> points{{0, 100}, {30, 100}, {30, 170}};
    Repeat(points, 12, 170);
    for (const Point &p : {Point{30, 175}, {30, 170}, {30, 170}})
        points.push_back(p);
    return points;
}

inline std::vector<Case> All() {
    return {
        // Smoothed after small rises: 0.2 x 0.5 + 0.8 x 60 = 48.1.
        {"a 60 l jump after small rises", {{0, 100}, {30, 100.5f}, {30, 101}, {30, 161}, {30, 161}}, {}},
        // 56.1 opens; +10 (19.2) and -1 (3.0) go on, -3 (-1.8) ends it.
        {"a 70 l jump after small rises", SeventyAfterSmallRises(), {{true, 12, 18}}},
        // The fall's negative smoother state counts as none: the 60 l stay 60.
        {"a 60 l jump right after a fall", {{0, 200}, {30, 170}, {30, 230}, {30, 229}, {30, 220}, {30, 220}},
         {{true, 1, 4}}},
        {"a 45-minute drain standing", Drain45Minutes(0), {{false, 19, 109}}},
        {"a 45-minute drain over 6 km", Drain45Minutes(70), {{false, 19, 109, false}}},
        {"an unchanged level inside an open fill", UnchangedInsideAFill(), {{true, 1, 16}}},
        {"two points half a second apart", {{0, 100}, {30, 100}, {30, 170}, {0.5, 150}, {30, 150}}, {{true, 1, 3}}},
    };
}

inline TTrackPointSet Points(const Case &c) {
    TTrackPointSet points;
    TDateTime time = Start;
    double lon = 37.0;
    for (const Point &p : c.Points) {
        time += p.Seconds * OneSecond;
        lon += p.Metres / (111320.0 * std::cos(Lat * M_PI / 180.0));
        TTrackPoint point;
        point.REG_TIME = time;
        point.O_X = float(lon);
        point.O_Y = float(Lat);
        point.FUEL = p.Level;
        point.Flags = tpNavValid;
        points.push_back(point);
    }
    return points;
}

inline TSMovePoint Object() {
    TSMovePoint object;
    object.DeltaFuelPlus = 50;
    object.DeltaFuelMinus = 50;
    object.Sensors[1001].Id = 1001;
    return object;
}

} // namespace FuelEventCases
