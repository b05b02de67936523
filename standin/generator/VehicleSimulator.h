#pragma once

#include "standin/generator/FleetRandom.h"
#include "standin/generator/FleetRecords.h"
#include "standin/generator/RoadNetwork.h"

// Seconds since 1899-12-30 00:00 UTC: whole seconds keep the row times exact.
using FleetClock = qint64;
inline TDateTime ClockToDateTime(FleetClock s) { return double(s) / 86400.0; }
inline FleetClock DateTimeToClock(TDateTime t) { return FleetClock(std::llround(t * 86400.0)); }

// Drives one vehicle through what its planner asks (park, drive, refuel...),
// writing the track rows a tracker would send and the events the model knows
// it put there. Rows after `until` are not written; every operation returns
// at once after that.
class VehicleSimulator {
public:
    VehicleSimulator(const FleetObject &object, const RoadNetwork &roads, FleetRandom random, FleetClock start,
                     FleetClock until, ObjectTrack &out);

    FleetClock Now() const { return now_; }
    bool Finished() const { return now_ >= until_; }
    int Node() const { return node_; }
    double FuelLevel() const { return fuel_; }
    double CargoLevel() const { return cargo_; }

    void SetFuelLevel(double litres);
    void SetIgnition(bool on);
    void SetSwitch(qint32 bit, bool on);
    // Stands where it is until `until`, reporting sparsely.
    void Park(FleetClock until);
    void ParkFor(qint64 seconds) { Park(now_ + seconds); }
    // Starts the engine when needed, drives the quickest route and stops.
    void Drive(int toNode);
    void Refuel(double litres);
    void Drain(double litres);
    void FillCargo(double litres);
    void Dispense(double litres);
    // The tracker is silent for a while; time goes on.
    void Gap(qint64 seconds);
    // Rows already written between the two times lose their fix (position
    // held, or zero as after a cold start) or their supply voltage.
    void InvalidateFixes(FleetClock from, FleetClock to, bool zeroPosition);
    void CutPower(FleetClock from, FleetClock to);
    // Closes the open parking at the last row.
    void Finish();

private:
    void Emit(double speedKmh, double course, bool parked);
    void AddEvent(FleetEventKind kind, FleetClock start, FleetClock end, double value);
    void IdleFor(qint64 seconds);
    void ChangeLevel(double &level, double litres, double litresPerMinute, FleetEventKind kind, double *counter);
    void RunPump(double &level, double litres, double litresPerMinute, FleetEventKind kind, double *counter);
    void CounterPoint(double notYetCounted);
    void Consume(double litres);
    int ParkedInterval();
    int MovingInterval();
    float Height(const LocalPoint &p);
    float Voltage();

    const FleetObject &object_;
    const RoadNetwork &roads_;
    FleetRandom random_;
    FleetClock now_;
    FleetClock until_;
    ObjectTrack &out_;

    int node_;
    LocalPoint at_;
    double course_ = 0;
    double fuel_;
    double cargo_ = 0;
    double rash_ = 0;
    double rash2_ = 0;
    double temperature_ = -18;
    qint32 switches_ = 0;
    FleetClock stoppedSince_;
    FleetClock lastEmit_ = 0;
    bool settledCounterDue_ = false;   // the next report is a counter point
};
