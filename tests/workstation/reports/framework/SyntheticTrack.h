#pragma once

// Synthetic tracks for the trips reports' split tests: points every 10 s
// along a parallel near Moscow, standing or moving east.

#include "workstation/core/GeoDistance.h"
#include "workstation/core/TrackRecords.h"
#include "workstation/core/ObjectRecord.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <initializer_list>

namespace synthetic {

inline const TDateTime T0 = EncodeDate(2024, 3, 5) + 6 * OneHour;
constexpr double Lat = 55.75;
constexpr double MetreLon = 1.0 / 62700.0; // a metre east at this latitude, roughly
constexpr double MetreLat = 1.0 / 111300.0; // a metre north, roughly
constexpr double Step = 10;                // seconds between points

inline TDateTime At(double seconds) {
    return T0 + seconds * OneSecond;
}

// The inverse of At: seconds after T0.
inline double Seconds(TDateTime t) {
    return (t - T0) * SecondsPerDay;
}

// Builds a synthetic track point by point, every 10 s, and keeps the
// distance that the moving points add.
class TTrack {
public:
    TTrackPointSet Points;
    double MovingMetres = 0;

    TTrack &Stand(double seconds, float jitterMetres = 0) {
        for (double s = 0; s < seconds; s += Step)
            Add(0, jitterMetres * ((Points.size() % 2) ? 1 : -1), false);
        return *this;
    }
    TTrack &Move(double seconds, float kmh = 36) {
        for (double s = 0; s < seconds; s += Step)
            Add(kmh, kmh / 3.6 * Step, true);
        return *this;
    }
    // Moving points at the given speeds, each as far from the last as its speed takes it.
    TTrack &Speeds(std::initializer_list<float> kmh) {
        for (float v : kmh)
            Add(v, v / 3.6 * Step, v > 0);
        return *this;
    }
    TTrack &StartAt(double seconds) {
        time_ = seconds;
        return *this;
    }
    double LastSecond() const { return time_ - Step; }

private:
    void Add(float kmh, double metres, bool moving) {
        TTrackPoint &p = Points.emplace_back();
        p.REG_TIME = At(time_);
        time_ += Step;
        const double from = lon_;
        lon_ += metres * MetreLon;
        p.O_X = float(moving ? lon_ : from + metres * MetreLon);
        if (!moving)
            lon_ = from;
        p.O_Y = float(Lat);
        p.O_VEL = kmh;
        p.O_POW = 13;
        p.FUEL = 100;
        p.Flags = tpNavValid;
        if (moving && Points.size() > 1) {
            const TTrackPoint &q = Points[Points.size() - 2];
            MovingMetres += GeoDistance(false, q.O_X, q.O_Y, p.O_X, p.O_Y);
        }
    }
    double time_ = 0;
    double lon_ = 37.6;
};

// The point at `second` changed.
inline TTrack Changed(TTrack track, double second, const std::function<void(TTrackPoint &)> &change) {
    for (TTrackPoint &p : track.Points)
        if (std::abs(Seconds(p.REG_TIME) - second) < 1)
            change(p);
    return track;
}

// Only every `every`-th point of [from, to) seconds: a tracker that reports
// less often while it stands.
inline TTrack Thinned(TTrack track, double from, double to, int every) {
    std::erase_if(track.Points, [=](const TTrackPoint &p) {
        const double s = Seconds(p.REG_TIME);
        return s >= from && s < to && int(std::lround((s - from) / Step)) % every != 0;
    });
    return track;
}

// The first point of a drive at kmh that lies at least metres from where it began.
inline double SecondsToReach(double metres, float kmh) {
    return (std::ceil(metres / (kmh / 3.6 * Step)) - 1) * Step;
}

// The points of [from, to) seconds lose their fix: each holds the position
// of the last fix, as the tracker sends it.
inline void LoseFix(TTrack &track, double from, double to) {
    const TTrackPoint *held = nullptr;
    for (TTrackPoint &p : track.Points) {
        const double s = Seconds(p.REG_TIME);
        if (s < from) {
            held = &p;
            continue;
        }
        if (s >= to)
            break;
        p.Flags = 0;
        p.O_VEL = 0;
        p.O_X = held->O_X;
        p.O_Y = held->O_Y;
    }
}

inline TSMovePoint Object() {
    TSMovePoint object;
    object.Rash = 0.31f;
    object.Rash2 = 0.25f;
    return object;
}

} // namespace synthetic
