#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/core/FuelEventDetector.h"
#include "workstation/core/MotionRule.h"
#include "workstation/core/ObjectRecord.h"
#include "workstation/core/Smoothers.h"
#include "workstation/core/TrackRecords.h"

#include <cstddef>

// Fills gaps longer than five minutes with copies of the point before the gap,
// flagged interpolated; every copy lies strictly before the next real point.
void InterpolateTrackGaps(TTrackPointSet &points);

// The bounding box of a path's analysed positions (empty: min above max).
struct TTrackBox {
    float MinLon = 10000;
    float MaxLon = -10000;
    float MinLat = 10000;
    float MaxLat = -10000;
};

// One analysis of one loaded path: repairs the points, finds the parkings,
// fuel events and input changes, writes the per-point results and the summary
// into the path container. Built from the object record on the thread that
// owns it (the record is not kept), then run on the loader thread.
class TTrackAnalysis {
public:
    // object may be null: the path then gets no fuel events and the default
    // limits. heightOption adds height differences to distances.
    TTrackAnalysis(const TSMovePoint *object, bool heightOption);

    // Analyses the path's points, in time order, over the requested period (UTC).
    void Analyse(TTrackContainer &path, TDateTime periodStart, TDateTime periodEnd);

    const TTrackBox &Box() const { return Box_; }

private:
    void Reset(TTrackContainer &path, TDateTime periodStart, TDateTime periodEnd);
    void HoldWithoutVoltage(TTrackPoint &s) const;
    void AnalysePoint(std::size_t index);
    void TrackInputs(const TTrackPoint &s);
    void TrackFuel(std::size_t index);
    void AddFuelEvent(const TFuelEvent &event);
    void TrackParking(const TTrackPoint &s, double d, float motionSpeed);
    void ClosePoint(TTrackPoint &s, double d);
    void EndPath();
    void WriteSummary();
    double DistanceFromPrevious(const TTrackPoint &to) const;
    void SetPrevious(const TTrackPoint &s);
    void AddEvent(TInterestKind kind, TDateTime start, TDateTime end, float value, double lon, double lat,
                  int tag = 0, int index = 0);

    // Settings taken from the object when the analysis was built.
    quint64 ObjectId = 0;
    bool HeightOption;
    float DistanceScale = 1.0f;
    TDateTime StayLimit = 0.00138888888888889;
    TDateTime RunLimit = 0.000690444444444445;
    TFuelEventSettings FuelSettings;
    bool LevelSmoothing = false;
    bool HasFuelSensor = false;
    float ConsumptionNorm = 0; // litres per km for the expected level
    TMotionRule Motion;

    // State of one pass.
    TTrackContainer *Path = nullptr;
    TTrackBox Box_;
    float SmoothedSpeed = 0;
    TSmoother SpeedSmoother;
    std::optional<TFuelEventDetector> FuelDetector;
    TMotionSpeed MotionSpeed;
    double PrevLon = 0, PrevLat = 0, PrevHeight = 0;
    TDateTime PrevTime = 0;
    TDateTime StepGap = 0;
    bool Continuous = false;
    TDateTime LastFastTime = 0;
    bool Standing = true;
    TDateTime RunStart = 0;
    TDateTime StopStart = 0;
    TDateTime StayStart = 0;
    TDateTime StayEnd = 0;
    double ParkLon = 0, ParkLat = 0;
    double SpeedSum = 0;
    int MovingCount = 0;
    double TotalDistance = 0;
    double PhaseMetres = 0;
    float ExpectedLevel = 0;
    bool FirstPointPending = true;
    int DigitalCount = 0;
};
