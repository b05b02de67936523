#include "workstation/reports/trips/TripPrintSums.h"

#include "workstation/core/TimeConversion.h"

#include <gtest/gtest.h>

#include <QTimeZone>

namespace {

TTripPrintSums Sums(double parkingFuel, double tripFuel) {
    TTripPrintSums sums;
    sums.Add({ptParking, 0, 0.25, 0, 0, 0, parkingFuel});
    sums.Add({ptTrip, 0.25, 0.5, 12.5, 60, 3.9, tripFuel});
    return sums;
}

TEST(TripPrintSums, RowsAddToTheirKind) {
    const TTripPrintSums sums = Sums(2, 5);
    EXPECT_DOUBLE_EQ(sums.ParkingTime, 0.25);
    EXPECT_DOUBLE_EQ(sums.MovingTime, 0.25);
    EXPECT_DOUBLE_EQ(sums.Run, 12.5);
    EXPECT_DOUBLE_EQ(sums.FuelByNorm, 3.9);
    EXPECT_DOUBLE_EQ(sums.ParkingFuel, 2);
    EXPECT_DOUBLE_EQ(sums.TripFuel, 5);
}

TEST(TripPrintSums, FuelShares) {
    struct Case {
        double period, parking, trip, stay, go;
    } cases[] = {
        {10, 2, 5, 2, 8},   // the parkings' sum, the rest on the move
        {4, 6, 3, 1, 3},    // parkings above the period: the trips' sum holds
        {4, 6, 5, 0, 0},    // both shares negative: zero
        {0, 0, 0, 0, 0},
    };
    for (const Case &c : cases) {
        const TFuelShares shares = ShareFuel(c.period, Sums(c.parking, c.trip));
        EXPECT_DOUBLE_EQ(shares.Stay, c.stay) << c.period << ' ' << c.parking;
        EXPECT_DOUBLE_EQ(shares.Go, c.go) << c.period << ' ' << c.parking;
    }
}

TEST(TripPrintSums, TotalParkingTime) {
    SetLocalTimeZone(QTimeZone(QByteArray("Europe/Moscow")));
    const TTripPrintSums sums = Sums(0, 0); // a quarter day parked, a quarter moving
    const TDateTime start = EncodeDate(2024, 3, 4) + 21 * OneHour; // 00:00 local
    const TDateTime dayEnd = EncodeDate(2024, 3, 5) + 20 * OneHour + 56 * OneMinute; // 23:56 local
    const TDateTime later = EncodeDate(2024, 3, 10);
    EXPECT_DOUBLE_EQ(TotalParkingTime(sums, start, dayEnd, later), dayEnd - start - 0.25);
    // a period not ending at the day's end, or ending in the future
    EXPECT_DOUBLE_EQ(TotalParkingTime(sums, start, dayEnd - 2 * OneMinute, later), 0.25);
    EXPECT_DOUBLE_EQ(TotalParkingTime(sums, start, dayEnd, EncodeDate(2024, 3, 5)), 0.25);
    // more movement than the period: the parking sum
    TTripPrintSums moving = sums;
    moving.MovingTime = 2;
    EXPECT_DOUBLE_EQ(TotalParkingTime(moving, start, dayEnd, later), 0.25);
}

} // namespace
