#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/reports/trips/TripParkingSplit.h"

// An object's totals gathered as its rows print.
struct TTripPrintSums {
    double Run = 0;        // km
    double FuelByNorm = 0; // litres
    double TripFuel = 0;   // litres by sensor
    double ParkingFuel = 0;
    TDateTime MovingTime = 0; // days
    TDateTime ParkingTime = 0;

    void Add(const TTripRow &row);
};

// The period's fuel by sensor divided between parkings and trips: the
// parkings' own sum unless that leaves the trips a negative share, then the
// trips' own sum; never below zero.
struct TFuelShares {
    double Stay = 0;
    double Go = 0;
};
TFuelShares ShareFuel(double periodFuel, const TTripPrintSums &sums);

// The total parking time shown under an object. A past period that ends at
// the end of a local day (after 23:55) counts everything but the movement,
// so the time before the first and after the last row counts as parked.
TDateTime TotalParkingTime(const TTripPrintSums &sums, TDateTime periodStartUtc, TDateTime periodEndUtc,
                           TDateTime nowLocal);
