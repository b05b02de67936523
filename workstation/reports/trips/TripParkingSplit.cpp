/*
 * Walks an object's points once through a machine that is either parked or on a trip, then turns
 * the intervals it finds into report rows. A change of state is confirmed only after it has lasted
 * long enough, and is then dated back to where it began. The machine carries its state from point
 * to point, so one machine serves one track and the points must come in time order. Building rows
 * has a fixed order too: the split alters the points' speeds, the levels are smoothed on those
 * speeds, and the fuel of an interval is balanced on those levels.
 */
#include "workstation/reports/trips/TripParkingSplit.h"

#include "workstation/core/FuelHelpers.h"
#include "workstation/core/Smoothers.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/core/VectorState.h"
#include "workstation/reports/framework/FuelBySensor.h"
#include "workstation/reports/framework/TrackPreprocessing.h"

namespace {

constexpr float FastSpeed = 2.0f; // km/h
constexpr double MarkRun = 2000;  // metres of run between two movement marks

// The parking/trip machine; fed one prepared point at a time.
class TSplitMachine {
public:
    // The machine starts parked at the start of the period, so time before the first point belongs
    // to the first parking. Both thresholds are compared with differences of times and are
    // therefore in days.
    TSplitMachine(const TSMovePoint &object, TDateTime periodStart, TDateTime periodEnd, TSplitMode mode)
        : minStay_(object.MinStay), minRun_(object.MinRun), begin_(periodStart), periodEnd_(periodEnd),
          detail_(mode == TSplitMode::Detail), waybill_(mode == TSplitMode::Waybill) {}

    void Step(const TTrackPoint &p, bool moving, double distance, float smoothed, TDateTime previousTime) {
        if (trip_)
            TripStep(p, moving, distance, previousTime);
        else
            ParkingStep(p, moving, distance, smoothed);
        if (detail_ && moving)
            MarkStep(p, distance);
    }

    // Called once after the last point, to close the interval still open. Without points last is
    // null and lastTime is 0, long before begin_, so no parking comes out.
    void Finish(const TTrackPoint *last, TDateTime lastTime) {
        const double lon = last ? last->O_X : 0;
        const double lat = last ? last->O_Y : 0;
        if (!trip_) {
            if (!waybill_ && lastTime - begin_ > minStay_)
                split_.push_back({ptParking, begin_, lastTime, 0, 0, lon, lat});
            return;
        }
        // A trip whose points added no distance is dropped. The detail split leaves its movement
        // to the marks.
        if (run_ <= 0 || detail_)
            return;
        // A stop not yet long enough to be confirmed stays in the trip, which ends at the last
        // point and not at stopStart_.
        PushTrip(lastTime, lon, lat);
        if (!waybill_ && periodEnd_ - lastTime > minStay_)
            split_.push_back({ptParking, lastTime, periodEnd_, 0, 0, lon, lat, true});
    }

    std::vector<TTripInterval> TakeIntervals() { return std::move(split_); }
    std::vector<TMovementMark> TakeMarks() { return std::move(marks_); }

private:
    void PushTrip(TDateTime end, double lon, double lat) {
        split_.push_back({ptTrip, begin_, end, run_, tripMax_, lon, lat, departLon_, departLat_});
    }

    // The sum is tested before this point's distance is added, so the mark falls on the moving
    // point after the one that passed the limit. With steps of 900 m the sum is 2700 after the
    // third point; the fourth is marked, and its own 900 m open the next count.
    void MarkStep(const TTrackPoint &p, double distance) {
        if (sinceMark_ > MarkRun) {
            sinceMark_ = 0;
            marks_.push_back({p.REG_TIME, p.O_VEL, p.O_X, p.O_Y});
        }
        sinceMark_ += distance;
    }

    void ParkingStep(const TTrackPoint &p, bool moving, double distance, float smoothed) {
        if (!moving) {
            // One stopped point cancels the candidate, so separate short movements do not add up
            // to a trip.
            runCandidate_ = false;
            // Outside the detail split a smoothed speed of 2 km/h or more keeps the earlier place,
            // unless there is none: longitude 0 stands for no place yet.
            if (detail_ ? p.O_VEL < FastSpeed : smoothed < FastSpeed || placeLon_ == 0) {
                placeLon_ = p.O_X;
                placeLat_ = p.O_Y;
            }
            tripMax_ = 0;
            return;
        }
        if (!runCandidate_) {
            runCandidate_ = true;
            runStart_ = p.REG_TIME;
            tripMax_ = p.O_VEL;
            run_ = distance;
        } else {
            tripMax_ = std::max(tripMax_, p.O_VEL);
            run_ += distance;
        }
        // With a MinRun of 1 minute and moving points at 09:00:00, 09:00:30 and 09:01:10, the
        // third confirms the trip, 70 seconds after runStart_. The parking then ends, and the trip
        // begins, at 09:00:00.
        if (p.REG_TIME - runStart_ > minRun_) {
            if (runStart_ - begin_ > minStay_) {
                if (waybill_) {
                    departLon_ = placeLon_;
                    departLat_ = placeLat_;
                } else {
                    split_.push_back({ptParking, begin_, runStart_, 0, tripMax_, placeLon_, placeLat_});
                }
                if (!detail_)
                    placeLon_ = placeLat_ = 0;
            }
            // Moves on even when the stay was too short to list, so that time is not added to the
            // trip.
            begin_ = runStart_;
            trip_ = true;
            runCandidate_ = false;
        }
    }

    void TripStep(const TTrackPoint &p, bool moving, double distance, TDateTime previousTime) {
        if (moving) {
            stopCandidate_ = false;
            run_ += distance;
            tripMax_ = std::max(tripMax_, p.O_VEL);
            return;
        }
        if (!stopCandidate_) {
            stopCandidate_ = true;
            // The stop dates from the previous point, the last one in motion, not from the first
            // one standing still.
            stopStart_ = previousTime;
        }
        // With a MinStay of 5 minutes, a last moving point at 10:00 and stopped points at 10:01,
        // 10:04 and 10:06, the last of these ends the trip. The trip is listed until 10:00, but
        // its destination is the place of the 10:06 point.
        if (p.REG_TIME - stopStart_ > minStay_) {
            if (!detail_) {
                PushTrip(stopStart_, p.O_X, p.O_Y);
                departLon_ = placeLon_ = p.O_X;
                departLat_ = placeLat_ = p.O_Y;
            }
            trip_ = false;
            run_ = 0;
            tripMax_ = 0;
            stopCandidate_ = runCandidate_ = false;
            // The time spent waiting for the confirmation belongs to the parking.
            begin_ = stopStart_;
        }
    }

    const double minStay_;
    const double minRun_;
    TDateTime begin_;
    const TDateTime periodEnd_;
    const bool detail_;
    const bool waybill_;
    bool trip_ = false;
    bool runCandidate_ = false;
    bool stopCandidate_ = false;
    TDateTime runStart_ = 0;
    TDateTime stopStart_ = 0;
    double run_ = 0;
    // Counted from the first moving point of a candidate, so a parking row shows the highest speed
    // reached until the trip was confirmed.
    float tripMax_ = 0;
    double placeLon_ = 0;
    double placeLat_ = 0;
    double departLon_ = 0;
    double departLat_ = 0;
    double sinceMark_ = 0;
    std::vector<TTripInterval> split_;
    std::vector<TMovementMark> marks_;
};

} // namespace

TTrackSplit SplitTrack(TTrackPointSet &points, const TSMovePoint &object, TDateTime periodStart,
                       TDateTime periodEnd, bool useHeight, TSplitMode mode, const TFixesAround &fixes) {
    ClearUpperVectorState();
    TTrackSplit result;
    TSplitMachine machine(object, periodStart, periodEnd, mode);
    TPreparedTrack track(points, fixes, TPointPreprocessor(object, useHeight, mode == TSplitMode::Detail));
    TDateTime lastTime = 0;
    for (std::size_t i = 0; i < points.size(); ++i) {
        TTrackPoint &p = points[i];
        // Taken before the point goes through Next, since the preparation may zero a speed.
        // Truncation makes 90.7 count as 90.
        if (float(result.MaxSpeed) < p.O_VEL)
            result.MaxSpeed = int(p.O_VEL);
        const TPreparedPoint prepared = track.Next(i);
        // p is a reference into points, so the machine works with the prepared speed and position.
        machine.Step(p, prepared.Moving, prepared.Distance, prepared.Smoothed, prepared.PreviousTime);
        lastTime = p.REG_TIME;
    }
    machine.Finish(points.empty() ? nullptr : &points.back(), lastTime);
    result.Intervals = machine.TakeIntervals();
    result.Marks = machine.TakeMarks();
    return result;
}

namespace {

// The levels of an object that smooths them are smoothed once over the whole
// track, on the prepared speeds, as the summaries and the fuel report smooth
// them: every interval is then balanced on the same levels, so the trips
// report splits the fuel between parkings and trips as they do.
void SmoothLevels(TTrackPointSet &points, const TSMovePoint &object) {
    if (!ObjectOptionBit9(object))
        return;
    // The smoother carries state between points, so it has to see them in order, and a second pass
    // would smooth levels already smoothed.
    TAdaptiveSmoother smoother;
    for (TTrackPoint &p : points)
        p.FUEL = smoother.Next(p.O_VEL, p.FUEL);
}

TTripObjectReport BuildRows(TTrackPointSet &points, const TSMovePoint *object, TDateTime from, TDateTime to,
                            bool useHeight, TSplitMode mode, const TFixesAround &fixes) {
    TTripObjectReport report;
    if (!object)
        return report;
    TTrackSplit split = SplitTrack(points, *object, from, to, useHeight, mode, fixes);
    report.MaxSpeed = split.MaxSpeed;
    // Must stand between the split and the first FuelBySensor call, which is told that the levels
    // are already smoothed.
    SmoothLevels(points, *object);
    for (const TTripInterval &interval : split.Intervals) {
        TTripRow &row = report.Rows.emplace_back();
        row.PTYPE = interval.Type;
        row.BEGINTIME = interval.Begin;
        row.ENDTIME = interval.End;
        row.OX = interval.Lon;
        row.OY = interval.Lat;
        if (mode == TSplitMode::Waybill) {
            row.OX = interval.DepartLon;
            row.OY = interval.DepartLat;
            row.OX2 = interval.Lon;
            row.OY2 = interval.Lat;
        }
        if (interval.Bare)
            continue;
        const bool trip = interval.Type == ptTrip;
        const TFuelBySensor fuel =
            FuelBySensor(points, *object, 0, trip ? fkTrip : fkParkingOrPeriod, interval.Begin, interval.End,
                         TLevelSmoothing::AlreadySmoothed);
        row.RUN = interval.RunMetres / 1000.0;
        row.MAXVEL = interval.MaxSpeed;
        row.SPFUEL_SENS = fuel.Spent;
        row.STAYONTIME = fuel.EngineOn;
        if (trip) {
            // The norm follows the local month in which the trip began: at UTC+3 a trip begun on
            // 31 January at 22:00 UTC takes February's norm for its whole run.
            const int month = DateOf(UTCToLocal(interval.Begin)).month();
            row.SPFUEL_RUN = NormForMonth(*object, month, false) * row.RUN;
        } else {
            report.ParkingEngineOn += fuel.EngineOn;
        }
    }
    // Measured over the period by itself, not summed from the rows, so the two can differ;
    // ShareFuel reconciles them.
    report.PeriodFuel =
        FuelBySensor(points, *object, 0, fkParkingOrPeriod, from, to, TLevelSmoothing::AlreadySmoothed).Spent;
    report.HasPoints = !points.empty();
    if (report.HasPoints) {
        report.InitVolume = points.front().FUEL;
        report.FinalVolume = points.back().FUEL;
    }
    return report;
}

} // namespace

TTripObjectReport BuildStandardRows(TTrackPointSet &points, const TSMovePoint *object, TDateTime from,
                                    TDateTime to, bool useHeight, const TFixesAround &fixes) {
    return BuildRows(points, object, from, to, useHeight, TSplitMode::Standard, fixes);
}

TTripObjectReport BuildWaybillRows(TTrackPointSet &points, const TSMovePoint *object, int minStayMinutes,
                                   TDateTime from, TDateTime to, bool useHeight, const TFixesAround &fixes) {
    if (!object)
        return {};
    // The threshold is changed in a copy, so the caller's record keeps its own. 30 minutes become
    // 30 / 1440, about 0.0208 days.
    TSMovePoint waybill = *object;
    waybill.MinStay = float(minStayMinutes) / 1440.0f;
    return BuildRows(points, &waybill, from, to, useHeight, TSplitMode::Waybill, fixes);
}
