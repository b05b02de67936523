// Losses of fix in the demo fleet as a dispatcher saw them: the fleet made
// on a given day (its tracks run from the local midnight two weeks before),
// a loss of fix from a parking's arrival to a minute after the next one, or
// over the rows a receiver lost. Each through the trips report against the
// same track with the fix: the same rows, the parking the held fix saw
// where it saw it, the trip into it no longer than it was, and no trip over the
// loss faster on average than it shows or than anything read around it.

#include "tests/standin/FleetTestSupport.h"
#include "tests/workstation/core/ScopedLocalZone.h"
#include "tests/workstation/reports/trips/DemoFleetPoints.h"
#include "workstation/core/FixWindow.h"
#include "workstation/core/GeoDistance.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/reports/trips/TripParkingSplit.h"

#include <gtest/gtest.h>

#include <QString>

namespace {

struct TSeenLoss {
    int madeOn;      // the December day the fleet was made
    const char *name;
    int day;         // of December
    TDateTime from, until; // local
};

TEST(DemoFleetRows, ALossKeepsTheRowsTheFixesSawAndNoTripOverItOutrunsItsReadings) {
    const auto at = [](int h, int m, int s) { return EncodeTime(quint16(h), quint16(m), quint16(s), 0); };
    const TSeenLoss losses[] = {
        // the rows 04:26:37-05:18:10 by a clock on UTC, without a fix: a 19-min parking after a 0.8-km trip
        {17, "Fiat Р639СА 150", 15, at(7, 26, 37), at(8, 18, 10)},
        // from an arrival to a minute after the next: the placed trips ran 4.005 km in 123 s, 2.933 km
        // in 91 s and 3.4 km in 196 s
        {16, "КАМАЗ Х650МХ 177", 14, at(8, 10, 55), at(8, 39, 32)},
        {16, "КАМАЗ У359ЕВ 750", 4, at(12, 48, 50), at(14, 11, 5)},
        {17, "МАЗ Р283ЕК 97", 14, at(7, 25, 30), at(8, 15, 2)},
    };
    for (const TSeenLoss &seen : losses) {
        SCOPED_TRACE(seen.name);
        FleetOptions options;
        options.Until = EncodeDate(2026, 12, quint16(seen.madeOn)) + at(10, 0, 0);
        const FleetModel fleet = FleetModel::Demo(options);
        const TScopedLocalZone zone{QTimeZone(fleet.UtcOffsetSeconds())};
        const auto object = std::find_if(fleet.Catalogue().Objects.begin(), fleet.Catalogue().Objects.end(),
                                         [&](const FleetObject &o) { return o.Name == QString::fromUtf8(seen.name); });
        ASSERT_NE(object, fleet.Catalogue().Objects.end());
        const TSMovePoint record = ObjectRecord(*object);
        const TDateTime from = LocalToUTC(EncodeDate(2026, 12, quint16(seen.day)));
        const TDateTime to = from + 1 - 1.0 / MSecsPerDay;
        const TTrackPointSet points =
            PointsOf(fleet.Track(std::size_t(object - fleet.Catalogue().Objects.begin())), from, to);
        TTrackPointSet cleanPoints = points;
        const TTripRows clean = BuildStandardRows(cleanPoints, &record, from, to, false).Rows;
        TPlanted loss = PlantLoss(points, from + seen.from, from + seen.until);
        ASSERT_TRUE(loss.Held);
        const TTrackPoint held = *loss.Held;
        const TTripRows got = BuildStandardRows(loss.Points, &record, from, to, false).Rows;

        // A held fix that drives shows the vehicle driving on: where the fix comes back standing at the
        // next parking, the stop comes there, and the parking no fix saw standing is one with it,
        // unless the engine's voltage shows the vehicle stood.
        const auto back = std::find_if(points.begin(), points.end(),
                                       [&](const TTrackPoint &p) { return p.REG_TIME == loss.FixBack; });
        ASSERT_NE(back, points.end());
        const bool seenDriving =
            TFixWindow::Drives(held) && !TFixWindow::Moves(*back) && got.size() + 2 == clean.size();
        ASSERT_EQ(got.size() + (seenDriving ? 2 : 0), clean.size());
        const auto parking = std::find_if(got.begin(), got.end(), [&](const TTripRow &row) {
            return row.PTYPE == ptParking && row.ENDTIME > from + seen.from + record.MinRun + OneMinute;
        });
        ASSERT_NE(parking, got.end());
        ASSERT_NE(parking, got.begin());
        const std::size_t k = std::size_t(parking - got.begin());
        for (std::size_t r = 0; r < got.size(); ++r)
            EXPECT_EQ(got[r].PTYPE, clean[r < k || !seenDriving ? r : r + 2].PTYPE) << r;
        if (seenDriving) {
            EXPECT_LE(GeoDistance(false, parking->OX, parking->OY, clean[k + 2].OX, clean[k + 2].OY), 100);
            EXPECT_NEAR(parking->ENDTIME, clean[k + 2].ENDTIME, OneSecond);
        } else {
            // The parking the loss began in lies where the fix that saw it stood; the trip into it ran no
            // farther (a loss from the arrival takes the arrival's last metres into the drive out).
            EXPECT_LE(GeoDistance(false, parking->OX, parking->OY, held.O_X, held.O_Y), 100);
            EXPECT_LE(got[k - 1].RUN, clean[k - 1].RUN + 0.1);
        }
        const double highest = HighestAround(loss.Points, held.REG_TIME, loss.FixBack);
        for (const TTripRow &row : got) {
            if (row.PTYPE != ptTrip || row.ENDTIME <= held.REG_TIME || row.BEGINTIME >= loss.FixBack ||
                row.BEGINTIME <= held.REG_TIME)
                continue;
            SCOPED_TRACE(ToQDateTime(UTCToLocal(row.BEGINTIME)).toString(Qt::ISODate).toStdString());
            const double average = row.RUN / record.OdoCoeff / ((row.ENDTIME - row.BEGINTIME) * 24);
            EXPECT_LE(average, row.MAXVEL + 0.1) << row.RUN << " km";
            EXPECT_LE(average, highest * 1.01 + 0.1) << row.RUN << " km";
        }
    }
}

} // namespace
