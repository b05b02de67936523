#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/core/DescriptionRecords.h"

#include <QtGlobal>

#include <array>
#include <atomic>
#include <map>
#include <memory>
#include <optional>
#include <vector>

// Bits of TTrackPoint::Flags.
constexpr quint16 tpNavValid = 0x0001;
constexpr quint16 tpStanding = 0x0002;
constexpr quint16 tpInterpolated = 0x0004;

// One point of a loaded path; the fields that come from the track query bear
// the names of its columns. A new point is all zeros.
struct TTrackPoint {
    TDateTime REG_TIME = 0; // UTC
    float O_X = 0;
    float O_Y = 0;
    float O_H = 0;
    float O_VEL = 0;
    float O_CUR = 0;
    float FUEL = 0;   // level of the first tank: O_FUEL1 + O_FUEL2
    float FUEL_2 = 0; // level of the second tank: O_FUEL1_2 + O_FUEL2_2
    float O_FUEL1 = 0;
    float O_FUEL2 = 0;
    float O_FUEL1_2 = 0;
    float O_FUEL2_2 = 0;
    float O_POW = 0;
    float O_POW2 = 0;
    float O_RASH = 0;
    float O_RASH_2 = 0;
    std::array<float, 8> Analog{};
    std::array<qint16, 4> Digital{};
    qint16 O_PTYPE = 0;
    quint16 Flags = 0;
    float ExpectedFuel = 0;
    float PhaseDistance = 0; // metres run in the current phase

    // The level of tank 0 (FUEL) or tank 1 (FUEL_2).
    float Level(int tank) const { return tank ? FUEL_2 : FUEL; }
    float &Level(int tank) { return tank ? FUEL_2 : FUEL; }
};
using TTrackPointSet = std::vector<TTrackPoint>;

// The fixes next to loaded points whose loss of fix the points alone do
// not place: the last point with a fix before the first point, the first
// after the last, and the others of their side's TFixWindow, which tell the
// speeds driven around the loss, and the points without a fix between them
// and the loaded points, which tell when the engine ran. A loss of fix is
// then measured from when it began to when it ended, and driven at the same
// speeds while the engine ran, wherever the period cuts it.
struct TFixesAround {
    std::optional<TTrackPoint> Before;
    std::optional<TTrackPoint> After;
    TTrackPointSet Earlier;    // the fixes before Before, latest first
    TTrackPointSet Later;      // the fixes after After, in time order
    TTrackPointSet LostBefore; // the points between Before and the first loaded one, latest first
    TTrackPointSet LostAfter;  // the points between the last loaded one and After, in time order
};

enum TInterestKind { ikLossOfFuel = 0, ikRefuelling = 1, ikParking = 2, ikSensorChange = 3 };

// One analysed event of a path.
struct TInterestPoint {
    quint64 ObjectId = 0;
    double Lon = 0;
    double Lat = 0;
    int Kind = ikLossOfFuel;
    TDateTime StartTime = 0; // UTC; the sort key
    TDateTime EndTime = 0;   // UTC; for an input change: when its previous state began
    float Value = 0;         // litres for fuel events, the new state for an input change
    int SensorTag = 0;       // input change: the sensor's identifier
    int SensorIndex = 0;     // input change: the slot 0 to 3
};
using TInterestPointList = std::vector<TInterestPoint>;

inline bool InterestPointLess(const TInterestPoint &a, const TInterestPoint &b) {
    return a.StartTime < b.StartTime;
}

// Where a path container stands. The loader thread owns Points, Events and the
// summary while the state is Loading or Analysing; other threads read them
// only in NotLoaded and Ready.
enum class TTrackLoadState { NotLoaded, Loading, Analysing, Ready };

// One requested path: the request, the loaded points, the analysed events and
// the summary. Shared between the path list, the map, the charts and the
// loader thread (TTrackSet holds it by shared pointer, so a detached loader
// can finish with it safely).
struct TTrackContainer {
    static constexpr int MaxAnalogSlots = 6;
    static constexpr int MaxDigitalSlots = 4;

    quint32 Color = 255;
    bool Visible = true;
    bool CheckVoltage = false; // bit 7 of the object's Options when the path was requested
    TDateTime PeriodFrom = 0;  // local time
    TDateTime PeriodTo = 0;    // local time
    TTrackPointSet Points;
    quint64 ObjectId = 0;
    quint32 SensorItemMask = 3;
    int AnalogCount = 0;
    int DigitalCount = 0;
    std::array<int, MaxAnalogSlots> AnalogColumns{}; // 1-based track query columns
    std::array<int, MaxAnalogSlots> DigitalBits{};   // bits of O_SWITCHS
    bool RefreshCache = false;
    TDateTime RequestTime = 0; // local time
    float AvgSpeed = 0;
    float DistanceKm = 0;
    float MaxSpeed = 0; // always 0: the charts take the maximum from the speed series
    float LastFuel = 0;
    bool ShowParkings = false;
    bool ShowFuelEvents = false;
    std::array<TUsedDigSensorsInfo, MaxDigitalSlots> DigSensors;
    TInterestPointList Events;

    std::atomic<TTrackLoadState> LoadState{TTrackLoadState::NotLoaded};
    std::atomic<int> Percent{0}; // loading progress 0 to 100
    // The last load gave up after its last attempt: the points are what it
    // got before. Written on the main thread.
    bool LoadFailed = false;
    // Ended hours of the last load that came from the server but could not
    // be stored in the hour cache (a full or read-only disk): the next load
    // asks the server for them again. Written on the main thread.
    int UnwrittenHours = 0;

    // True when the points, events and summary may be read by a thread other
    // than the loader.
    bool IsSettled() const {
        const TTrackLoadState state = LoadState.load(std::memory_order_acquire);
        return state == TTrackLoadState::NotLoaded || state == TTrackLoadState::Ready;
    }
};

// Keyed by the running path identifier.
using TTrackSet = std::map<quint32, std::shared_ptr<TTrackContainer>>;
