/*
 * Turns one object's behaviour into a track of several days by giving a simulator its orders in
 * time order. A day starts with possible night incidents, goes on to the routine of the object's
 * kind and ends parked at the next midnight, with a waybill added on weekdays unless the object is
 * stationary. The routines share the simulator's clock, position and fuel, so an order starts
 * where the last one left off. Random draws come from a stream per day, and their order within it
 * is part of the result: one added draw changes the rest of that day.
 */
#include "standin/generator/DayPlanner.h"

#include <cmath>

#include <algorithm>

// The object and the roads are held by reference and must outlive the planner.
DayPlanner::DayPlanner(const FleetObject &object, const RoadNetwork &roads, FleetRandom random, int utcOffsetS)
    : object_(object), roads_(roads), random_(random), utcOffsetS_(utcOffsetS) {}

ObjectTrack DayPlanner::Generate(FleetClock from, FleetClock until) {
    ObjectTrack track;
    if (object_.Kind == Behaviour::Silent)
        return track;
    VehicleSimulator sim(object_, roads_, random_.Fork(1), from, until, track);
    for (FleetClock midnight = from; midnight < until && !sim.Finished(); midnight += 86400) {
        // Adding the offset turns the UTC clock into a local one before the division. With an
        // offset of 10800 a local midnight is 21:00 UTC, which would otherwise count as the day
        // before. Day 2 gives (2 + 5) % 7 = 0, a Monday.
        const qint64 dayNumber = (midnight + utcOffsetS_) / 86400;   // 0 was Saturday 1899-12-30
        const Day day{midnight, int((dayNumber + 5) % 7)};
        FleetRandom r = random_.Fork(quint64(dayNumber));
        Night(sim, day, r);
        switch (object_.Kind) {
        case Behaviour::DeliveryTruck:
        case Behaviour::Refrigerated:
            if (day.Weekday < 5 || (day.Weekday == 5 && r.Chance(0.4)))
                Deliveries(sim, day, r, day.Weekday < 5 ? r.Int(4, 7) : 2);
            break;
        case Behaviour::Van:
            if (day.Weekday < 6)
                Deliveries(sim, day, r, day.Weekday < 5 ? r.Int(5, 8) : 3);
            break;
        case Behaviour::Car: Commute(sim, day, r); break;
        case Behaviour::Bus: BusShift(sim, day, r); break;
        case Behaviour::Tanker:
            if (day.Weekday < 5)
                TankerRound(sim, day, r);
            break;
        case Behaviour::Stationary: Generator(sim, day, r); break;
        case Behaviour::Silent: break;
        }
        if (day.Weekday < 5 && object_.Kind != Behaviour::Stationary)
            Waybill(track, day, dayNumber);
        // Fills what the routine left of the day, or nearly all of it when there was no work, so
        // that the next pass starts at its own midnight.
        sim.Park(midnight + 86400);
    }
    sim.Finish();
    return track;
}

void DayPlanner::Waybill(ObjectTrack &track, const Day &day, qint64 dayNumber) const {
    // The offset keeps this stream apart from the day's own, which is forked from the bare day
    // number.
    FleetRandom r = random_.Fork(0x5A1F0000ULL + quint64(dayNumber));
    // With a single driver n % 1 is 0, so both shifts of a split day go to the same name.
    const auto driver = [&](std::size_t n) {
        return object_.DriverNames.empty() ? QStringLiteral("Водитель")
                                           : object_.DriverNames[n % object_.DriverNames.size()];
    };
    const auto shift = [&](std::size_t n, double fromHour, double toHour) {
        const double hours = toHour - fromHour;
        WaybillShift s;
        s.Driver = driver(n);
        // The figures build on one another so that they agree: a 12-hour shift at 0.75 gives 9
        // hours, at 20 km an hour 180 km, and at 0.2 l a km 36 l.
        s.WorkTime = std::round(hours * r.Uniform(0.5, 0.9) * 10) / 10;
        s.Run = std::round(s.WorkTime * r.Uniform(15, 30));
        s.Fuel = std::round(s.Run * r.Uniform(0.15, 0.3) * 10) / 10;
        s.Equipment = r.Chance(0.3) ? std::round(r.Uniform(1, 5) * 10) / 10 : 0;
        s.From = ClockToDateTime(day.At(fromHour));
        s.To = ClockToDateTime(day.At(toHour));
        track.Shifts.push_back(s);
    };
    if (r.Chance(0.5)) {
        shift(0, 7, 19);
    } else {
        shift(0, 6, 14);
        shift(1, 14, 22);
    }
}

void DayPlanner::Night(VehicleSimulator &sim, const Day &day, FleetRandom &r) {
    const bool hasDrains = object_.Kind == Behaviour::DeliveryTruck || object_.Kind == Behaviour::Tanker ||
                           object_.Kind == Behaviour::Refrigerated || object_.Kind == Behaviour::Stationary;
    if (hasDrains && r.Chance(0.07)) {
        sim.Park(day.At(r.Uniform(1, 4)));
        sim.Drain(r.Uniform(40, 110));
    }
    if (r.Chance(0.15)) {
        // A drain may have moved the clock past the drawn hour, so the gap starts no earlier than
        // now.
        sim.Park(std::max(sim.Now(), day.At(r.Uniform(0.5, 5))));
        sim.Gap(r.Int(15, 90) * 60);
    }
}

// Tops up when the tank holds at most the share `below`: with 400 l and 0.35 that is 140 l, and
// the fill aims at 368 to 392 l. The amount is worked out after the drive, which burns fuel too.
// Callers may find the vehicle moved to the station with its ignition off.
void DayPlanner::RefuelIfLow(VehicleSimulator &sim, FleetRandom &r, double below) {
    if (sim.FuelLevel() > object_.FuelVol * below)
        return;
    sim.Drive(roads_.NearestFuelStation(sim.Node()));
    sim.ParkFor(r.Int(30, 90));
    sim.SetIgnition(false);
    sim.ParkFor(r.Int(60, 240));
    sim.Refuel(object_.FuelVol * r.Uniform(0.92, 0.98) - sim.FuelLevel());
    sim.ParkFor(r.Int(120, 360));
}

void DayPlanner::StopAt(VehicleSimulator &sim, FleetRandom &r, int node, int minMinutes, int maxMinutes) {
    const FleetClock tripStart = sim.Now();
    sim.Drive(node);
    Spoil(sim, r, tripStart);
    sim.ParkFor(r.Int(20, 70));
    sim.SetIgnition(false);
    const qint64 stay = r.Int(minMinutes, maxMinutes) * 60;
    const FleetClock arrived = sim.Now();
    // The door closes before the stay is over: the shortest stay with a door is the van's 8
    // minutes, or 480 s, and the steps here take at most 180 + 288 = 468 s.
    if (object_.Kind == Behaviour::Van || object_.Kind == Behaviour::Refrigerated) {
        sim.ParkFor(r.Int(60, 180));
        sim.SetSwitch(DoorBit, true);
        sim.ParkFor(stay * 6 / 10);
        sim.SetSwitch(DoorBit, false);
    }
    // The stay counts from the moment the ignition went off, so the door steps are part of it. A
    // power cut needs more than 1200 s, which leaves over 600 s between its two margins of 300 s.
    sim.Park(arrived + stay);
    // A tracker with a bad connector loses its supply now and then.
    if ((object_.Options & VoltageCheckOption) && stay > 1200 && r.Chance(0.3))
        sim.CutPower(arrived + 300, arrived + stay - 300);
}

// Rows of the trip just driven lose their fix for a while now and then, as in
// a tunnel or among high buildings.
void DayPlanner::Spoil(VehicleSimulator &sim, FleetRandom &r, FleetClock tripStart) {
    // Has to be called right after the drive, since the current time is taken as the trip's end.
    // The floor of 600 s keeps the range below valid, at its smallest 120 to 300. Even the latest
    // start with the longest loss ends 60 s before arrival.
    if (sim.Now() - tripStart < 600 || !r.Chance(0.25))
        return;
    const FleetClock from = tripStart + r.Int(120, int(sim.Now() - tripStart) - 300);
    sim.InvalidateFixes(from, from + r.Int(40, 240), r.Chance(0.25));
}

void DayPlanner::Deliveries(VehicleSimulator &sim, const Day &day, FleetRandom &r, int stops) {
    sim.Park(day.At(r.Uniform(7, 8.5)));
    RefuelIfLow(sim, r, 0.35);
    const int home = object_.HomeNode;
    bool lunch = false;
    for (int i = 0; i < stops && !sim.Finished(); ++i) {
        const int customer = r.Pick(roads_.Customers());
        if (object_.Kind == Behaviour::Van)
            StopAt(sim, r, customer, 8, 30);
        else
            StopAt(sim, r, customer, 20, 55);
        // Lunch lengthens the stop at the first customer finished after 12:30.
        if (!lunch && sim.Now() > day.At(12.5)) {
            sim.ParkFor(r.Int(30, 50) * 60);
            lunch = true;
        }
        RefuelIfLow(sim, r, 0.3);
        // Tested after a stop, so one begun at 18:20 is still completed before the way home.
        if (sim.Now() > day.At(18.5))
            break;
    }
    const FleetClock tripStart = sim.Now();
    sim.Drive(home);
    Spoil(sim, r, tripStart);
    sim.ParkFor(r.Int(30, 120));
    sim.SetIgnition(false);
}

void DayPlanner::Commute(VehicleSimulator &sim, const Day &day, FleetRandom &r) {
    const int home = object_.HomeNode;
    const auto &city = roads_.CityNodes();
    // The id fixes the office, so a car goes to the same node each working day.
    const int office = city[(object_.Id / 7) % city.size()];
    if (day.Weekday >= 5) {
        if (r.Chance(0.5)) {
            sim.Park(day.At(r.Uniform(10, 13)));
            StopAt(sim, r, r.Pick(roads_.Customers()), 60, 180);
            StopAt(sim, r, home, 1, 2);
        }
        return;
    }
    sim.Park(day.At(r.Uniform(8, 9)));
    RefuelIfLow(sim, r, 0.25);
    StopAt(sim, r, office, 60, 150);
    for (int errand = r.Int(0, 2); errand > 0; --errand) {
        StopAt(sim, r, r.Pick(roads_.Customers()), 20, 60);
        StopAt(sim, r, office, 30, 90);
    }
    // With two errands the stays alone can take 150 + 2 * (60 + 90) = 450 minutes, so a car that
    // left at 9:00 may, with the driving, still be out after 17:30.
    sim.Park(std::max(sim.Now(), day.At(r.Uniform(17.5, 19))));
    StopAt(sim, r, home, 1, 2);
}

void DayPlanner::BusShift(VehicleSimulator &sim, const Day &day, FleetRandom &r) {
    const auto &loop = roads_.BusLoop();
    sim.Park(day.At(r.Uniform(5.5, 6.5)));
    sim.SetIgnition(true);
    sim.ParkFor(r.Int(180, 400));
    const FleetClock end = day.At(day.Weekday < 5 ? r.Uniform(20.5, 21.5) : r.Uniform(15, 17));
    // The end is tested between rounds, so a bus completes a round it has begun. Through the
    // modulo the last leg leads back to node 0. The break moves the clock on even if the loop is
    // empty.
    while (sim.Now() < end && !sim.Finished()) {
        for (std::size_t i = 0; i < loop.size() && !sim.Finished(); ++i) {
            const FleetClock tripStart = sim.Now();
            sim.Drive(loop[(i + 1) % loop.size()]);
            Spoil(sim, r, tripStart);
            sim.ParkFor(r.Int(20, 50));   // a bus stop, shorter than a parking
        }
        sim.ParkFor(r.Int(6, 12) * 60);   // terminus break
    }
    sim.Drive(object_.HomeNode);
    sim.ParkFor(r.Int(60, 200));
    sim.SetIgnition(false);
    sim.ParkFor(r.Int(300, 900));
    if (sim.FuelLevel() < object_.FuelVol * 0.55) {
        sim.Refuel(object_.FuelVol * 0.95 - sim.FuelLevel());
        sim.ParkFor(r.Int(120, 300));
    }
}

void DayPlanner::TankerRound(VehicleSimulator &sim, const Day &day, FleetRandom &r) {
    sim.Park(day.At(r.Uniform(7, 8)));
    RefuelIfLow(sim, r, 0.35);
    sim.SetIgnition(true);
    sim.ParkFor(r.Int(120, 300));
    sim.FillCargo(object_.FuelVol2 * r.Uniform(0.9, 0.98));
    sim.ParkFor(r.Int(300, 600));
    // Five sites at 2200 l would take 11000 l, more than the 7840 l of the fullest load in an 8000
    // l tank. So each sale is capped at what is left, and the round ends early at 300 l or less.
    for (int sites = r.Int(3, 5); sites > 0 && sim.CargoLevel() > 300 && !sim.Finished(); --sites) {
        const FleetClock tripStart = sim.Now();
        sim.Drive(r.Pick(roads_.Customers()));
        Spoil(sim, r, tripStart);
        sim.ParkFor(r.Int(120, 300));
        sim.Dispense(std::min(sim.CargoLevel(), r.Uniform(800, 2200)));
        sim.ParkFor(r.Int(180, 480));
    }
    sim.Drive(object_.HomeNode);
    sim.ParkFor(r.Int(60, 120));
    sim.SetIgnition(false);
}

void DayPlanner::Generator(VehicleSimulator &sim, const Day &day, FleetRandom &r) {
    if (day.Weekday >= 5)
        return;
    sim.Park(day.At(r.Uniform(7.5, 8.5)));
    sim.SetIgnition(true);
    sim.Park(day.At(r.Uniform(10, 11)));
    // The set is refuelled where it stands and while it runs: with 400 l, below 180 l and up to
    // 380 l.
    if (sim.FuelLevel() < object_.FuelVol * 0.45)
        sim.Refuel(object_.FuelVol * 0.95 - sim.FuelLevel());
    sim.Park(day.At(r.Uniform(16.5, 18)));
    sim.SetIgnition(false);
}
