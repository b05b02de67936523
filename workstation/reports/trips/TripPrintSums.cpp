/*
 * Sums an object's printed rows and derives from the sums the fuel shares and parking time shown
 * under it.
 */
#include "workstation/reports/trips/TripPrintSums.h"

#include "workstation/core/TimeConversion.h"

void TTripPrintSums::Add(const TTripRow &row) {
    const TDateTime duration = row.ENDTIME - row.BEGINTIME;
    if (row.PTYPE != ptParking) {
        MovingTime += duration;
        Run += row.RUN;
        FuelByNorm += row.SPFUEL_RUN;
        TripFuel += row.SPFUEL_SENS;
    } else {
        ParkingTime += duration;
        ParkingFuel += row.SPFUEL_SENS;
    }
}

// With 40 litres for the period, 50 for parkings and 30 for trips, the first division gives the
// trips -10, so the result is 10 and 30. With 45 for trips both divisions fail and both shares are
// 0.
TFuelShares ShareFuel(double periodFuel, const TTripPrintSums &sums) {
    TFuelShares shares{sums.ParkingFuel, periodFuel - sums.ParkingFuel};
    if (shares.Go < 0) {
        shares = {periodFuel - sums.TripFuel, sums.TripFuel};
        if (shares.Stay < 0)
            shares = {};
    }
    return shares;
}

TDateTime TotalParkingTime(const TTripPrintSums &sums, TDateTime periodStartUtc, TDateTime periodEndUtc,
                           TDateTime nowLocal) {
    const TDateTime end = UTCToLocal(periodEndUtc);
    const QTime endTime = TimeOf(end);
    // An end at 23:55:59 still returns the plain sum; 23:56:00 is the first that passes.
    if (endTime.hour() != 23 || endTime.minute() <= 55 || end > nowLocal)
        return sums.ParkingTime;
    const TDateTime total = periodEndUtc - periodStartUtc - sums.MovingTime;
    return total < 0 ? sums.ParkingTime : total;
}
