/*
 * Turns a loaded path into events, per-point results and a summary. Analyse resets the state of
 * the pass, fills the gaps and prepares the fuel levels, then walks the points once in time order.
 * Each point is compared with the previous one for input changes, fuel events and parking, and
 * ClosePoint then makes it the previous one. Events gather in the path's list and are sorted at
 * the end. Times and limits are in days, and a previous longitude of 0 means that no position is
 * known yet.
 */
#include "workstation/core/TrackAnalysis.h"

#include "workstation/core/FuelHelpers.h"
#include "workstation/core/GeoDistance.h"

#include <algorithm>

namespace {

constexpr TDateTime GapStep = 5 * OneMinute;
// A gap copy must lie at least this much before the next real point, so that
// no time repeats (times are kept to the millisecond).
constexpr TDateTime CopyMargin = OneSecond / 1000;
constexpr TDateTime ContinuityLimit = 0.00069;      // about a minute
constexpr quint16 CopiedFlags = tpNavValid | tpStanding;
constexpr int FuelColumn = 10;  // FUEL in the track query
constexpr int Fuel2Column = 18; // FUEL_2 in the track query
constexpr int ExpectedFuelMonth = 8;

int CopiesInGap(const TTrackPoint &p, const TTrackPoint &q) {
    const TDateTime gap = q.REG_TIME - p.REG_TIME;
    if (!(gap > GapStep))
        return 0;
    // Rounding can give one copy too many, which the loop takes back: a gap of 13 minutes rounds
    // to 3, but a copy at 15 would pass the next point, so 2 remain. A gap of exactly 10 minutes
    // gets 1.
    int n = int(gap / GapStep + 0.5);
    while (n > 0 && n * GapStep > gap - CopyMargin)
        --n;
    return n;
}

// Copies the point's value into every analog slot fed by the given column.
void CopyToSlots(const TTrackContainer &path, int column, TTrackPoint &p, float value) {
    const int count = std::min(path.AnalogCount, TTrackContainer::MaxAnalogSlots);
    for (int i = 0; i < count; ++i)
        if (path.AnalogColumns[i] == column)
            p.Analog[i] = value;
}

} // namespace

void InterpolateTrackGaps(TTrackPointSet &points) {
    // Counting first leaves a path without gaps untouched and lets the new vector be reserved at
    // its full size.
    std::size_t extra = 0;
    for (std::size_t i = 1; i < points.size(); ++i)
        extra += std::size_t(CopiesInGap(points[i - 1], points[i]));
    if (extra == 0)
        return;
    TTrackPointSet filled;
    filled.reserve(points.size() + extra);
    for (std::size_t i = 0; i < points.size(); ++i) {
        if (i > 0) {
            const TTrackPoint &p = points[i - 1];
            const int n = CopiesInGap(p, points[i]);
            for (int k = 1; k <= n; ++k) {
                TTrackPoint copy = p;
                // Each time is reckoned from the real point, not from the last copy, so rounding
                // errors do not add up and the margin checked in CopiesInGap holds.
                copy.REG_TIME = p.REG_TIME + k * GapStep;
                copy.Flags = quint16((p.Flags & CopiedFlags) | tpInterpolated);
                filled.push_back(copy);
            }
        }
        filled.push_back(points[i]);
    }
    points.swap(filled);
}

TTrackAnalysis::TTrackAnalysis(const TSMovePoint *object, bool heightOption) : HeightOption(heightOption) {
    FuelSettings.RiseLimit = 0;
    FuelSettings.DropLimit = 0;
    FuelSettings.UseHeights = heightOption;
    if (!object)
        return;
    DistanceScale = object->OdoCoeff;
    StayLimit = object->MinStay;
    RunLimit = object->MinRun;
    FuelSettings.RiseLimit = float(object->DeltaFuelPlus);
    // The drop limit is kept as a negative change: a DeltaFuelMinus of 20 becomes -20.
    FuelSettings.DropLimit = -float(object->DeltaFuelMinus);
    FuelSettings.DistanceScale = object->OdoCoeff;
    LevelSmoothing = ObjectOptionBit9(*object);
    HasFuelSensor = object->Sensors.count(1001) > 0;
    ConsumptionNorm = NormForMonth(*object, ExpectedFuelMonth, false);
    Motion = TMotionRule::ForObject(*object);
}

void TTrackAnalysis::Reset(TTrackContainer &path, TDateTime periodStart, TDateTime periodEnd) {
    Path = &path;
    Motion.CheckVoltage = path.CheckVoltage;
    ObjectId = path.ObjectId;
    DigitalCount = std::clamp(path.DigitalCount, 0, TTrackContainer::MaxDigitalSlots);
    Box_ = TTrackBox();
    SmoothedSpeed = 0;
    SpeedSmoother.Reset();
    // The smoother is chosen on a copy, so that the switch is read afresh for each pass and leaves
    // no trace in the settings.
    TFuelEventSettings fuel = FuelSettings;
    if (FuelDeltaSmoothing.load(std::memory_order_relaxed))
        fuel.Smoother = TDualSmoother();
    FuelDetector.emplace(fuel);
    MotionSpeed = TMotionSpeed();
    PrevLon = PrevLat = PrevHeight = 0;
    PrevTime = StepGap = LastFastTime = 0;
    Continuous = false;
    Standing = true;
    RunStart = StopStart = 0;
    // The first stay opens with the period, not with the first point: if the period starts at
    // 00:00 and a confirmed run begins at 08:00, the parking lasts eight hours.
    StayStart = periodStart;
    StayEnd = periodEnd;
    ParkLon = ParkLat = 0;
    SpeedSum = TotalDistance = PhaseMetres = 0;
    MovingCount = 0;
    ExpectedLevel = 0;
    FirstPointPending = true;
    path.Events.clear();
}

void TTrackAnalysis::Analyse(TTrackContainer &path, TDateTime periodStart, TDateTime periodEnd) {
    Reset(path, periodStart, periodEnd);
    TTrackPointSet &points = path.Points;
    // Must come first: it replaces the points, and everything after it has to see the copies as
    // well.
    InterpolateTrackGaps(points);
    if (!points.empty()) {
        TFuelRamp ramp(points, 0, 1);
        for (std::size_t i = 0; i < points.size(); ++i)
            ramp.Next(i);
    }
    for (TTrackPoint &p : points)
        CopyToSlots(path, Fuel2Column, p, p.FUEL_2);

    TAdaptiveSmoother levelSmoother;
    for (std::size_t i = 0; i < points.size(); ++i) {
        TTrackPoint &s = points[i];
        // Done before the smoothing and the analysis, so that both see the point with zero speed.
        if (Motion.CheckVoltage && s.O_POW < Motion.VoltageThreshold)
            HoldWithoutVoltage(s);
        if (LevelSmoothing) {
            s.FUEL = levelSmoother.Next(s.O_VEL, s.FUEL);
            // The analog slots hold their own copy of the level and would otherwise keep the
            // unsmoothed one.
            CopyToSlots(path, FuelColumn, s, s.FUEL);
        }
        AnalysePoint(i);
    }
    // The summary needs the distance of the last phase, which only EndPath adds.
    EndPath();
    WriteSummary();
    // A parking is recorded only once the run after it is confirmed, by which time later events
    // may already be in the list.
    std::sort(path.Events.begin(), path.Events.end(), InterestPointLess);
    Path = nullptr;
}

// A point without supply voltage stands where the object last was.
void TTrackAnalysis::HoldWithoutVoltage(TTrackPoint &s) const {
    s.O_VEL = 0;
    if (PrevLon != 0) {
        s.O_X = float(PrevLon);
        s.O_Y = float(PrevLat);
        s.O_H = float(PrevHeight);
    }
}

void TTrackAnalysis::AnalysePoint(std::size_t index) {
    TTrackPoint &s = Path->Points[index];
    // Judged before this point can renew LastFastTime, so it tells whether an earlier point was
    // fast less than about a minute ago.
    Continuous = (s.REG_TIME - LastFastTime) < ContinuityLimit;
    if (s.O_VEL > 2)
        LastFastTime = s.REG_TIME;
    StepGap = s.REG_TIME - PrevTime;

    // A point without a valid fix takes the last position and so adds no distance. If there is
    // none yet, its own coordinates become the starting position.
    if (!(s.Flags & tpNavValid)) {
        if (PrevLon == 0) {
            SetPrevious(s);
        } else {
            s.O_X = float(PrevLon);
            s.O_Y = float(PrevLat);
            s.O_H = float(PrevHeight);
        }
    }

    // The first point only sets the baselines: input states, expected level and the detector's
    // start. It raises no event.
    if (FirstPointPending) {
        FuelDetector->Next(Path->Points, index);
        ExpectedLevel = s.FUEL;
        for (int i = 0; i < DigitalCount; ++i) {
            TUsedDigSensorsInfo &slot = Path->DigSensors[i];
            slot.State = s.Digital[i];
            slot.StateStart = slot.LastTime = s.REG_TIME;
            slot.X = s.O_X;
            slot.Y = s.O_Y;
            slot.Counter = 0;
        }
        FirstPointPending = false;
    } else {
        TrackInputs(s);
        TrackFuel(index);
    }

    if (StepGap >= ContinuityLimit) {
        SmoothedSpeed = SpeedSmoother.Next(0.2f, s.O_VEL);
    } else {
        SmoothedSpeed = SpeedSmoother.Next(0.9f, s.O_VEL);
        // The 4 lifts the speed over the limit of 2 in TrackParking, so the parking place stays
        // put shortly after fast driving. It is not fed back into the smoother.
        if (Continuous)
            SmoothedSpeed += 4;
    }
    // Both must be worked out before ClosePoint, which overwrites the previous position and time.
    const double d = DistanceFromPrevious(s);
    const float motionSpeed = MotionSpeed.Next(s.REG_TIME - PrevTime, d, s.O_VEL);
    TrackParking(s, d, motionSpeed);
    ClosePoint(s, d);
}

void TTrackAnalysis::TrackInputs(const TTrackPoint &s) {
    for (int i = 0; i < DigitalCount; ++i) {
        TUsedDigSensorsInfo &slot = Path->DigSensors[i];
        if (slot.State == s.Digital[i])
            continue;
        if (s.O_X != 0) {
            slot.X = s.O_X;
            slot.Y = s.O_Y;
        }
        // The event starts at the change and carries the beginning of the state just ended as its
        // end time, with the new state as its value.
        AddEvent(ikSensorChange, s.REG_TIME, slot.StateStart, float(s.Digital[i]), slot.X, slot.Y, slot.SensorId, i);
        slot.LastTime = slot.StateStart;
        slot.StateStart = s.REG_TIME;
        slot.State = s.Digital[i];
    }
}

void TTrackAnalysis::TrackFuel(std::size_t index) {
    if (const std::optional<TFuelEvent> event = FuelDetector->Next(Path->Points, index))
        AddFuelEvent(*event);
}

void TTrackAnalysis::AddFuelEvent(const TFuelEvent &event) {
    if (!event.Counts || !HasFuelSensor)
        return;
    const TTrackPointSet &points = Path->Points;
    const TDateTime start = points[event.Start].REG_TIME;
    const TDateTime end = points[event.End].REG_TIME;
    // The value is positive either way: from 60 to 40 is a loss of 20, from 40 to 60 a refuelling
    // of 20.
    if (event.StartLevel > event.EndLevel)
        AddEvent(ikLossOfFuel, start, end, event.StartLevel - event.EndLevel, event.OpeningLon, event.OpeningLat);
    else
        AddEvent(ikRefuelling, start, end, event.EndLevel - event.StartLevel, event.OpeningLon, event.OpeningLat);
    if (!event.Fall)
        ExpectedLevel = event.EndLevel;
}

// Switches between standing and moving, each change being only a candidate until it has lasted
// longer than its limit. It is then dated back to where it began.
void TTrackAnalysis::TrackParking(const TTrackPoint &s, double d, float motionSpeed) {
    if (Standing) {
        if (!Motion.IsMoving(s, motionSpeed)) {
            // One point without motion drops the candidate run, and the next one starts counting
            // anew.
            RunStart = 0;
            SetPrevious(s);
            if (SmoothedSpeed < 2.0f || ParkLon == 0) {
                ParkLon = s.O_X;
                ParkLat = s.O_Y;
            }
            return;
        }
        if (RunStart == 0) {
            RunStart = StayEnd = s.REG_TIME;
            PhaseMetres = d;
        } else {
            PhaseMetres += d;
        }
        if (s.REG_TIME - RunStart > RunLimit) {
            StayEnd = RunStart;
            // A shorter stay leaves no event, but the object still goes over to moving.
            if (StayEnd - StayStart > StayLimit) {
                AddEvent(ikParking, StayStart, StayEnd, 0, ParkLon, ParkLat);
                ParkLon = ParkLat = 0;
            }
            StayStart = RunStart;
            Standing = false;
            RunStart = 0;
        }
        return;
    }

    // Brief stops within a run count towards the average speed; the points that were still
    // confirming the run do not.
    SpeedSum += s.O_VEL;
    ++MovingCount;
    if (Motion.IsStopped(s, motionSpeed)) {
        // The stop dates from the point before. With a limit of two minutes, a last moving point
        // at 10:00 and stopped ones at 10:01 and 10:03, the stay is confirmed at 10:03 and starts
        // at 10:00.
        if (StopStart == 0)
            StopStart = PrevTime;
        if (s.REG_TIME - StopStart > StayLimit) {
            StayEnd = StopStart;
            Standing = true;
            TotalDistance += PhaseMetres;
            PhaseMetres = 0;
            RunStart = StopStart = 0;
            StayStart = StayEnd;
            ParkLon = s.O_X;
            ParkLat = s.O_Y;
        }
    } else {
        StayEnd = s.REG_TIME;
        StopStart = 0;
        PhaseMetres += d;
    }
}

void TTrackAnalysis::ClosePoint(TTrackPoint &s, double d) {
    SetPrevious(s);
    Box_.MinLon = std::min(Box_.MinLon, s.O_X);
    Box_.MaxLon = std::max(Box_.MaxLon, s.O_X);
    Box_.MinLat = std::min(Box_.MinLat, s.O_Y);
    Box_.MaxLat = std::max(Box_.MaxLat, s.O_Y);
    // Set or cleared on every point, because gap copies bring along the flag of the point they
    // were made from. Points already closed are not changed when a phase is dated back.
    s.Flags = quint16(Standing ? s.Flags | tpStanding : s.Flags & ~tpStanding);
    // Metres become kilometres: 500 m at a norm of 0.3 takes off 0.15 litres.
    ExpectedLevel = float(ExpectedLevel - ConsumptionNorm * d * 0.001);
    s.ExpectedFuel = ExpectedLevel;
    s.PhaseDistance = float(PhaseMetres);
    PrevTime = s.REG_TIME;
}

void TTrackAnalysis::EndPath() {
    // An open stay ends at the last point, not at the end of the period.
    if (Standing && PrevTime - StayStart > StayLimit)
        AddEvent(ikParking, StayStart, PrevTime, 0, ParkLon, ParkLat);
    else if (PhaseMetres > 0)
        TotalDistance += PhaseMetres;
}

void TTrackAnalysis::WriteSummary() {
    TTrackContainer &path = *Path;
    path.MaxSpeed = 0;
    if (path.Points.empty()) {
        path.AvgSpeed = path.DistanceKm = path.LastFuel = 0;
        return;
    }
    path.AvgSpeed = MovingCount > 0 ? float(SpeedSum / MovingCount) : 0.0f;
    path.DistanceKm = float(0.001 * TotalDistance);
    path.LastFuel = path.Points.back().O_FUEL1 + path.Points.back().O_FUEL2;
}

double TTrackAnalysis::DistanceFromPrevious(const TTrackPoint &to) const {
    if (PrevLon == 0)
        return 0;
    return GeoDistance(HeightOption, PrevLon, PrevLat, to.O_X, to.O_Y, PrevHeight, to.O_H, DistanceScale);
}

void TTrackAnalysis::SetPrevious(const TTrackPoint &s) {
    PrevLon = s.O_X;
    PrevLat = s.O_Y;
    PrevHeight = s.O_H;
}

void TTrackAnalysis::AddEvent(TInterestKind kind, TDateTime start, TDateTime end, float value, double lon,
                              double lat, int tag, int index) {
    TInterestPoint event;
    event.ObjectId = ObjectId;
    event.Kind = kind;
    event.StartTime = start;
    event.EndTime = end;
    event.Value = value;
    event.Lon = lon;
    event.Lat = lat;
    event.SensorTag = tag;
    // Slots from the fourth on share index 3; SensorTag still tells them apart.
    event.SensorIndex = std::min(index, 3);
    Path->Events.push_back(event);
}
