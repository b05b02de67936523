#pragma once

#include "standin/generator/FleetRandom.h"
#include "standin/generator/FleetRecords.h"
#include "standin/generator/RoadNetwork.h"
#include "standin/generator/VehicleSimulator.h"

// Plans an object's days by its behaviour (deliveries, commuting, a bus
// loop, a tanker's rounds, a generator that never moves) and drives a
// VehicleSimulator through them. `from` is a local midnight given in UTC;
// each day draws from its own stream, so a day looks the same whatever
// period it is generated in.
class DayPlanner {
public:
    DayPlanner(const FleetObject &object, const RoadNetwork &roads, FleetRandom random, int utcOffsetS);

    ObjectTrack Generate(FleetClock from, FleetClock until);

private:
    struct Day {
        FleetClock Midnight;   // UTC clock of the local midnight
        int Weekday;           // 0 Monday .. 6 Sunday
        FleetClock At(double localHour) const { return Midnight + FleetClock(localHour * 3600); }
    };
    void Night(VehicleSimulator &sim, const Day &day, FleetRandom &r);
    void Deliveries(VehicleSimulator &sim, const Day &day, FleetRandom &r, int stops);
    void Commute(VehicleSimulator &sim, const Day &day, FleetRandom &r);
    void BusShift(VehicleSimulator &sim, const Day &day, FleetRandom &r);
    void TankerRound(VehicleSimulator &sim, const Day &day, FleetRandom &r);
    void Generator(VehicleSimulator &sim, const Day &day, FleetRandom &r);
    void RefuelIfLow(VehicleSimulator &sim, FleetRandom &r, double below);
    void StopAt(VehicleSimulator &sim, FleetRandom &r, int node, int minMinutes, int maxMinutes);
    void Spoil(VehicleSimulator &sim, FleetRandom &r, FleetClock tripStart);
    // The day's waybill: one shift over the working day, or a day and an
    // evening shift, from a stream of their own so the track is unchanged.
    void Waybill(ObjectTrack &track, const Day &day, qint64 dayNumber) const;

    const FleetObject &object_;
    const RoadNetwork &roads_;
    FleetRandom random_;
    int utcOffsetS_;
};
