#pragma once

// A generated fleet for the lost-fix properties: one object's week driven
// from its garage and back, its trackers' rates, drift and kind, its shifts
// and the losses of fix planted in it.

#include "workstation/core/GeoDistance.h"
#include "workstation/core/TrackRecords.h"

#include <algorithm>
#include <cmath>
#include <random>
#include <utility>
#include <vector>

namespace generatedfleet {

inline const TDateTime Day0 = EncodeDate(2024, 10, 7); // local midnight, UTC+3
constexpr double Offset = 3 * OneHour;
constexpr int Days = 7;
constexpr double MetresLon = 1.0 / 62700.0;
constexpr double MetresLat = 1.0 / 111300.0;

struct TLoss {
    TDateTime From = 0, Until = 0; // the points of [From, Until) lose their fix
};

struct TObjectTrack {
    TTrackPointSet Points;
    std::vector<TLoss> Losses;
};

// A tracker's seconds between points while it moves and while it stands.
struct TRates {
    double Moving = 0, Standing = 0;
};

// One object's days, driven from its garage and back.
class TGenerator {
public:
    // daysOff: the vehicle stands in its garage on days 1-3, its fix lost
    // at noon of the third until it arrives on day 4.
    // nightShift: out in the evening, home after midnight; speedless: the
    // tracker reports positions only; rates: the tracker's, where given,
    // else drawn (every 10-60 s moving, 10-120 s standing).
    TGenerator(unsigned seed, bool daysOff, bool nightShift = false, bool speedless = false, TRates rates = {})
        : random_(seed), daysOff_(daysOff), nightShift_(nightShift), speedless_(speedless) {
        standingRate_ = Uniform(0, 1) < 0.5 ? Uniform(10, 30) : Uniform(30, 120);
        movingRate_ = Uniform(0, 1) < 0.5 ? 10 : Uniform(10, 60);
        drift_ = Uniform(5, 40);
        if (rates.Moving > 0) {
            movingRate_ = rates.Moving;
            standingRate_ = rates.Standing;
        }
    }

    TObjectTrack Generate() {
        TObjectTrack track;
        t_ = LocalToUtcStart(0);
        for (int day = 0; day < Days; ++day) {
            if (daysOff_ && day >= 1 && day <= 3) {
                if (day == 3)
                    pending_.push_back({LocalToUtcStart(day) + 12 * OneHour, 0});
                continue;
            }
            const TDateTime out = LocalToUtcStart(day) + (nightShift_ ? Uniform(19, 21) : Uniform(5.5, 7.5)) * OneHour;
            if (out <= t_ + 20 * OneMinute)
                continue;
            Night(track, out);
            const int stops = int(Uniform(3, 6.99));
            for (int stop = 0; stop <= stops; ++stop) {
                const bool home = stop == stops;
                Drive(track, Uniform(1500, 12000), home);
                const double minutes = home ? 0 : Uniform(4, 50);
                const TDateTime arrived = t_;
                Stand(track, minutes * 60);
                PlantAtStop(track, arrived, minutes);
            }
            if (!(daysOff_ && day == 0))
                PlantAtGarage(track, t_);
        }
        PlantAnywhere(track);
        // A fix that never came back tells nothing.
        std::erase_if(track.Losses,
                      [&](const TLoss &loss) { return loss.Until >= track.Points.back().REG_TIME; });
        std::sort(track.Losses.begin(), track.Losses.end(),
                  [](const TLoss &a, const TLoss &b) { return a.From < b.From; });
        if (speedless_)
            for (TTrackPoint &p : track.Points)
                p.O_VEL = 0;
        return track;
    }

private:
    static TDateTime LocalToUtcStart(int day) { return Day0 + day - Offset; }
    double Uniform(double a, double b) { return std::uniform_real_distribution<double>(a, b)(random_); }

    void Add(TTrackPointSet &points, float kmh, double dx, double dy, float volts = 13.8f) {
        TTrackPoint &p = points.emplace_back();
        p.REG_TIME = t_;
        p.O_X = float(x_ + dx * MetresLon);
        p.O_Y = float(y_ + dy * MetresLat);
        p.O_VEL = kmh;
        p.O_POW = volts;
        p.FUEL = 100;
        p.Flags = tpNavValid;
    }
    // Standing: the receiver wanders within its drift, now and then jumping
    // anywhere within it, and now and then reads a lone low speed; with the
    // engine off the supply reads the battery's few volts.
    void Stand(TObjectTrack &track, double seconds, double rate = 0, float volts = 13.8f) {
        const TDateTime until = t_ + seconds * OneSecond;
        for (; t_ < until; t_ += (rate ? rate : standingRate_) * OneSecond) {
            const bool jumps = Uniform(0, 1) < 0.15;
            dx_ = std::clamp(jumps ? Uniform(-drift_, drift_) : dx_ + Uniform(-drift_, drift_) / 8, -drift_,
                             drift_);
            dy_ = std::clamp(jumps ? Uniform(-drift_, drift_) : dy_ + Uniform(-drift_, drift_) / 8, -drift_,
                             drift_);
            Add(track.Points, Uniform(0, 1) < 0.04 ? float(Uniform(1, 5)) : 0.0f, dx_, dy_, volts);
        }
    }
    // A drive of the given metres, speeding up and slowing down, its way bending.
    // One drive in five turns onto a second leg halfway; one in six loses
    // its fix on the way, back some time after it arrives.
    void Drive(TObjectTrack &track, double metres, bool home) {
        const double cruise = Uniform(25, 80);
        const double rate = movingRate_;
        double heading = Uniform(0, 2 * M_PI);
        double driven = 0, speed = 0;
        const bool turns = Uniform(0, 1) < 0.2;
        const double lostAt = Uniform(0, 1) < 0.17 ? Uniform(0.2, 0.95) * metres : -1;
        dx_ = dy_ = 0;
        const auto remaining = [&] {
            return home ? GeoDistance(false, x_, y_, homeX_, homeY_) : metres - driven;
        };
        for (t_ += rate * OneSecond; remaining() > 5; t_ += rate * OneSecond) {
            const double left = remaining();
            speed = std::min({cruise * Uniform(0.9, 1.1), speed + 15 * rate / 10,
                              std::max(8.0, left / rate * 3.6 / 1.5)});
            const double step = std::min(left, speed / 3.6 * rate);
            if (!home && lostAt >= 0 && driven < lostAt && driven + step >= lostAt && pending_.empty() &&
                (track.Losses.empty() || track.Losses.back().Until + 2 * OneMinute < t_))
                pending_.push_back({t_, -Uniform(1, 60) * OneMinute});
            if (turns && driven < metres / 2 && driven + step >= metres / 2)
                heading += Uniform(0, 1) < 0.5 ? M_PI / 2 : -M_PI / 2;
            if (!home)
                heading += Uniform(-0.3, 0.3);
            else
                heading = std::atan2((homeY_ - y_) / MetresLat, (homeX_ - x_) / MetresLon);
            x_ += std::cos(heading) * step * MetresLon;
            y_ += std::sin(heading) * step * MetresLat;
            driven += step;
            Add(track.Points, float(speed * Uniform(0.95, 1.05)), 0, 0);
        }
    }
    void Night(TObjectTrack &track, TDateTime out) {
        if (track.Points.empty()) {
            homeX_ = x_ = 37.6 + Uniform(-0.2, 0.2);
            homeY_ = y_ = 55.7 + Uniform(-0.1, 0.1);
        }
        Stand(track, 120);
        Stand(track, 480, 0, 4);
        Stand(track, (out - t_) * SecondsPerDay - 300, 180, 4); // the tracker sleeps with the engine off
        Stand(track, 300);
    }

    // The fix lost at a stop: while standing, or a minute before arriving;
    // back a minute after the next arrival or 1-10 minutes into the next drive.
    void PlantAtStop(TObjectTrack &track, TDateTime arrived, double minutes) {
        Resolve(track);
        if (Uniform(0, 1) > 0.5 || minutes < 10 || !pending_.empty())
            return;
        const double kind = Uniform(0, 1);
        const TDateTime from =
            kind < 0.3 ? arrived - OneMinute : arrived + Uniform(1, minutes - 2) * OneMinute;
        if (!track.Losses.empty() && track.Losses.back().Until + 2 * OneMinute >= from)
            return;
        pending_.push_back({from, kind < 0.65 ? 0 : Uniform(1, 10) * OneMinute});
        Resolve(track);
    }
    void PlantAtGarage(TObjectTrack &track, TDateTime home) {
        Resolve(track);
        const TDateTime from = home + Uniform(-3, 20) * OneMinute;
        if (Uniform(0, 1) < 0.6 && pending_.empty() &&
            (track.Losses.empty() || track.Losses.back().Until + 2 * OneMinute < from))
            pending_.push_back({from, Uniform(0, 1) < 0.5 ? 0 : Uniform(1, 10) * OneMinute});
    }
    // A pending loss ends once the next stop is reached (plus a minute) or
    // the given time into the drive after it.
    void Resolve(TObjectTrack &track) {
        std::vector<std::pair<TDateTime, TDateTime>> still;
        for (const auto &[from, into] : pending_) {
            // the drive after `from`: the first moving point after a standing one
            TDateTime leave = 0, arrive = 0;
            for (std::size_t i = 1; i < track.Points.size(); ++i) {
                const TTrackPoint &p = track.Points[i];
                if (p.REG_TIME <= from)
                    continue;
                const bool moving = p.O_VEL >= 6;
                // A loss that begins while driving ends after the arrival that drive makes.
                if (into < 0 && !leave)
                    leave = from;
                if (!leave && moving && track.Points[i - 1].O_VEL < 6 && p.REG_TIME > from + OneMinute)
                    leave = p.REG_TIME;
                if (leave && !moving && track.Points[i - 1].O_VEL >= 6) {
                    arrive = p.REG_TIME;
                    break;
                }
            }
            if (!arrive) {
                still.push_back({from, into});
                continue;
            }
            track.Losses.push_back({from, into > 0 ? leave + into : into < 0 ? arrive - into : arrive + OneMinute});
        }
        pending_ = std::move(still);
    }

    // Losses of a minute to 20 hours from anywhere, and from late evening to
    // after midnight, where no other loss is near.
    void PlantAnywhere(TObjectTrack &track) {
        const TDateTime first = track.Points.front().REG_TIME, last = track.Points.back().REG_TIME;
        const auto fits = [&](TDateTime from, TDateTime until) {
            return std::none_of(track.Losses.begin(), track.Losses.end(), [&](const TLoss &loss) {
                return from < loss.Until + 5 * OneMinute && loss.From < until + 5 * OneMinute;
            });
        };
        for (int i = 0; i < 3; ++i) {
            const bool midnight = i == 0;
            const TDateTime from = midnight ? LocalToUtcStart(int(Uniform(1, Days - 1))) - Uniform(1, 90) * OneMinute
                                            : Uniform(first, last);
            const double minutes = midnight ? Uniform(60, 180) : std::exp(Uniform(0, std::log(1200.0)));
            const TDateTime until = from + minutes * OneMinute;
            if (until < last && fits(from, until))
                track.Losses.push_back({from, until});
        }
    }

    std::mt19937 random_;
    bool daysOff_, nightShift_, speedless_;
    double standingRate_, movingRate_, drift_;
    TDateTime t_ = 0;
    double x_ = 0, y_ = 0, homeX_ = 0, homeY_ = 0, dx_ = 0, dy_ = 0;
    std::vector<std::pair<TDateTime, TDateTime>> pending_;
};

// The points of [from, until) lose their fix, each holding the last fix
// before them, as the tracker sends it.
inline void LoseFix(TTrackPointSet &points, TDateTime from, TDateTime until) {
    const TTrackPoint *held = nullptr;
    for (TTrackPoint &p : points) {
        if (p.REG_TIME < from)
            held = &p;
        else if (p.REG_TIME < until && held) {
            p.Flags = 0;
            p.O_VEL = 0;
            p.O_X = held->O_X;
            p.O_Y = held->O_Y;
        }
    }
}

inline TTrackPointSet Spoiled(const TObjectTrack &track) {
    TTrackPointSet points = track.Points;
    for (const TLoss &loss : track.Losses)
        LoseFix(points, loss.From, loss.Until);
    return points;
}

} // namespace generatedfleet
