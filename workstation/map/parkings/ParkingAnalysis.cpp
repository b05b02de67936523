/*
 * Walks a track once, turns it into stretches of standing, then thins and names them for use as
 * zones. Run corrects each point's position and speed, asks the motion rule whether it moves, and
 * feeds the answer to a two-state machine, which records a stay once enough motion has followed it
 * or the track ends. Points must come in time order, since the durations are differences between
 * remembered times. MergeParkings and ParkingZoneName work on finished rows and keep no state of
 * their own.
 */
#include "workstation/map/parkings/ParkingAnalysis.h"

#include "platform/datetime/DateTimeFormat.h"
#include "workstation/core/MotionRule.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/core/VectorState.h"
#include "workstation/map/geometry/MapGeometry.h"

namespace {


struct TPosition {
    float Lon = 0;
    float Lat = 0;
    float Height = 0;
};

TPosition PositionOf(const TTrackPoint &p) { return {p.O_X, p.O_Y, p.O_H}; }

void MoveTo(TTrackPoint &p, const TPosition &position) {
    p.O_X = position.Lon;
    p.O_Y = position.Lat;
    p.O_H = position.Height;
}

// The standing/moving machine, fed one corrected point at a time. A time of
// 0 and a longitude of 0 stand for none, as in the track rows.
class TParkingMachine {
public:
    // The machine begins as standing, so a first stay counts from periodStart and not from the
    // first point.
    TParkingMachine(const TSMovePoint &object, TDateTime periodStart)
        : minStay_(object.MinStay), minRun_(object.MinRun), phaseStart_(periodStart) {}

    void Step(const TTrackPoint &p, bool moving, TDateTime previousTime) {
        if (stopped_)
            StoppedStep(p, moving);
        else
            MovingStep(p, moving, previousTime);
    }

    // Closes a stay still open at the end, using the last point's position instead of place_. The
    // rows are moved out, so this must be the last call.
    TParkingRows Finish(TDateTime lastTime, const TPosition &last) {
        if (stopped_ && lastTime - phaseStart_ > minStay_)
            Add(phaseStart_, lastTime, last);
        return std::move(rows_);
    }

private:
    // Ends a stay only after lasting motion. With a minRun_ of 5 minutes, motion first seen at
    // 10:00 and still going at 10:06 ends the stay at 10:00; one still point in between forgets
    // that start.
    void StoppedStep(const TTrackPoint &p, bool moving) {
        if (!moving) {
            motionStart_ = 0;
            // The first still point with a longitude fixes the place, and later drift does not
            // shift it.
            if (place_.Lon == 0)
                place_ = PositionOf(p);
            return;
        }
        if (motionStart_ == 0)
            motionStart_ = p.REG_TIME;
        if (p.REG_TIME - motionStart_ > minRun_) {
            // A stay entered from MovingStep has already outlasted minStay_, so only the phase
            // begun at periodStart can be too short here.
            if (motionStart_ - phaseStart_ > minStay_) {
                Add(phaseStart_, motionStart_, place_);
                place_ = {};
            }
            phaseStart_ = motionStart_;
            stopped_ = false;
            motionStart_ = 0;
        }
    }

    void MovingStep(const TTrackPoint &p, bool moving, TDateTime previousTime) {
        if (moving) {
            stopStart_ = 0;
            return;
        }
        // The stop is dated from the point before the first still one. With a minStay_ of 5
        // minutes, a moving point at 10:00 and still ones at 10:01 and 10:06, it counts from 10:00
        // and is confirmed at 10:06.
        if (stopStart_ == 0)
            stopStart_ = previousTime;
        if (p.REG_TIME - stopStart_ > minStay_) {
            place_ = PositionOf(p);
            stopped_ = true;
            phaseStart_ = stopStart_;
            stopStart_ = 0;
            motionStart_ = 0;
        }
    }

    void Add(TDateTime begin, TDateTime end, const TPosition &place) {
        rows_.push_back({begin, end, place.Lon, place.Lat});
    }

    const double minStay_;
    const double minRun_;
    bool stopped_ = true;
    TDateTime phaseStart_;
    TDateTime motionStart_ = 0;
    TDateTime stopStart_ = 0;
    TPosition place_;
    TParkingRows rows_;
};

} // namespace

TParkingAnalysis::TParkingAnalysis(const TSMovePoint &object, TDateTime periodStart, bool useHeight)
    : object_(object), periodStart_(periodStart), useHeight_(useHeight) {}

TParkingRows TParkingAnalysis::Run(const TTrackPointSet &points) const {
    ClearUpperVectorState();
    const TMotionRule rule = TMotionRule::ForObject(object_);
    TParkingMachine machine(object_, periodStart_);
    TMotionSpeed motionSpeed;
    TPosition last; // none while its longitude is 0
    TDateTime previousTime = 0;
    for (TTrackPoint p : points) {
        if (rule.CheckVoltage && !(p.O_POW >= rule.VoltageThreshold)) {
            p.O_VEL = 0;
            if (last.Lon != 0)
                MoveTo(p, last);
        }
        const TDateTime dt = p.REG_TIME - previousTime;
        // With no earlier position the invalid fix itself becomes the reference, which makes its
        // distance zero.
        if (!(p.Flags & tpNavValid)) {
            if (last.Lon != 0)
                MoveTo(p, last);
            else
                last = PositionOf(p);
        }
        const double distance = last.Lon != 0 ? MapGeometry::Distance(useHeight_, object_.OdoCoeff, last.Height,
                                                                      p.O_H, last.Lat, last.Lon, p.O_Y, p.O_X)
                                              : 0.0;
        machine.Step(p, rule.IsMoving(p, motionSpeed.Next(dt, distance, p.O_VEL)), previousTime);
        // Keeps the corrected position, so the next valid point is measured from where the object
        // was held, not from a rejected fix.
        last = PositionOf(p);
        previousTime = p.REG_TIME;
    }
    return machine.Finish(previousTime, last);
}

std::vector<TPointInfo> MergeParkings(const TParkingRows &rows, int mergeRadius) {
    std::vector<TPointInfo> kept;
    for (const TParkingRow &row : rows) {
        if (!(row.EndTime - row.BeginTime > OneMinute))
            continue;
        const TPointInfo candidate{float(row.OX), float(row.OY), row.BeginTime};
        bool near = false;
        // Only kept parkings are compared, so order matters: with a radius of 100 and stays at 0,
        // 80 and 160 metres along a line, the second goes and the third stays. A radius of 0
        // merges nothing, not even equal places.
        for (const TPointInfo &parking : kept) {
            const double metres = MapGeometry::Distance(false, 1.0f, 0, 0, parking.Lat, parking.Lon, candidate.Lat,
                                                        candidate.Lon);
            if (mergeRadius > metres) {
                near = true;
                break;
            }
        }
        if (!near)
            kept.push_back(candidate);
    }
    return kept;
}

QString ParkingZoneName(TParkingNaming naming, TDateTime beginUtc, int &next) {
    if (naming == TParkingNaming::Time)
        return DateTimeToStr(UTCToLocal(beginUtc));
    // The counter is the caller's, so numbering runs on across calls that share it.
    return QString::number(next++);
}
