#pragma once

// What the fixture fleet's script says an object did over its day, added up
// from the generator's own record of it rather than from any report's
// computation: the figures worked out by hand that a summary must show.

#include "tests/workstation/core/FixtureTrack.h"

#include "standin/generator/FixtureFleet.h"

struct TFixtureFigures {
    double TripKm = 0;    // the generator's distance of the trips
    double TripDays = 0;  // their driving time
    double Refuelled = 0; // litres put in at the station
    double Drained = 0;   // litres taken out
};

inline TFixtureFigures FixtureFigures(int index) {
    TFixtureFigures figures;
    for (const FleetEvent &e : FixtureTrack::Model().Track(std::size_t(index)).Events) {
        if (e.Kind == FleetEventKind::Trip) {
            figures.TripKm += e.Value * 0.001;
            figures.TripDays += e.End - e.Start;
        } else if (e.Kind == FleetEventKind::Refuel) {
            figures.Refuelled += e.Value;
        } else if (e.Kind == FleetEventKind::Drain) {
            figures.Drained += e.Value;
        }
    }
    return figures;
}
