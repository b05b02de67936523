#pragma once

// What the generated fleet's check of a loss's placement counts, summed over
// objects and seeds.

#include <cstddef>
#include <cstdio>

struct TCounts {
    int Objects = 0, Trips = 0, PlacedTrips = 0, Losses = 0;
    int TripsInvented = 0, TripsDropped = 0; // over a loss, against the track with the fix
    int ParkingsMoved = 0;                   // parkings a fix saw, placed more than 100 m from it
    int FasterThanMax = 0;                   // trips over a loss averaging above their maximum
    int FasterThanAround = 0;                // ... or above the highest reading around the loss
    int RunsShort = 0; // objects whose run is below the recorded distance plus the straight lines
    int DaysApartTrips = 0, DaysApartByDays = 0, DaysApartFleet = 0; // object-days apart from their share
    // Evidence-limited, counted apart:
    int ReturnsAsItLeaves = 0;   // the fix came back just before the vehicle left a stop
    int ShortDrives = 0;         // a drive over the loss shorter than the least movement
    int StopsUnseen = 0;         // a stop within the loss that no fix saw standing
    int LimitedApart = 0;        // trips apart over those losses
    int OutrunsAround = 0;       // losses whose straight line is faster than every reading around them
    int MidnightOnPlacedWay = 0; // objects whose days are apart only as the placed way with fixes sets them
    int StandsJumpsBroke = 0;    // a stand of the least stay that the split with the fix read as moves
    int NextLosses = 0;          // trips more over the next loss, counted by its own check
    int JumpTripsAfter = 0;      // trips of a receiver's jumps after a fix back that stands
    int CutAtPeriodEnd = 0;      // trips apart only as the period's end inside the loss cuts the drive
    int JumpBrokeAfter = 0;      // a stand after the fix back that a receiver's jump broke for the split
    int HiddenReadings = 0;      // a trip on the spot of readings the loss hid
    int LoopsUnseen = 0;         // trips wholly within a loss whose fixes around it stand on one spot

    TCounts &operator+=(const TCounts &o) {
        int *mine = &Objects;
        const int *theirs = &o.Objects;
        for (std::size_t i = 0; i < sizeof(TCounts) / sizeof(int); ++i)
            mine[i] += theirs[i];
        return *this;
    }

    void Print(const char *name) const {
        std::printf(
            "%s: %d objects, trips %d, losses %d, trips over a loss %d; trips invented %d, dropped %d, "
            "parkings moved %d, faster than their maximum %d, than around %d, runs short %d, object-days "
            "apart: trips %d, by days %d, fleet summary %d; evidence-limited: back as the vehicle leaves "
            "%d, drives too short for a trip %d, stops no fix saw standing %d (trips apart over them %d), "
            "straight lines faster than around %d, objects whose days are apart as on the placed way %d, "
            "stands that the split with the fix read as moves %d, trips more that begin over the next loss "
            "%d, trips of a receiver's jumps after the fix back %d, drives the period's end cuts %d, stands "
            "after the fix back a receiver's jump broke %d, trips on the spot of readings the loss hid %d, "
            "loops within a loss no fix saw %d\n",
            name, Objects, Trips, Losses, PlacedTrips, TripsInvented, TripsDropped, ParkingsMoved,
            FasterThanMax, FasterThanAround, RunsShort, DaysApartTrips, DaysApartByDays, DaysApartFleet,
            ReturnsAsItLeaves, ShortDrives, StopsUnseen, LimitedApart, OutrunsAround, MidnightOnPlacedWay,
            StandsJumpsBroke, NextLosses, JumpTripsAfter, CutAtPeriodEnd, JumpBrokeAfter, HiddenReadings,
            LoopsUnseen);
    }
};
