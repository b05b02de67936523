/*
 * Checks the handlers that fill the trips and parking report, with no window or database. The
 * tests put rows into `events.State`, choose one by `State.Row` and then call BeforePrint,
 * BeginBand or GetValue as the report would. Printing the kind memo (Memo51) is also what adds a
 * row to the sums, so totals cover only the rows printed before they are read, and a row printed
 * twice counts twice. The fixture pins the time zone and the clock, because the period's local end
 * and the current time decide how the parking total is reached.
 */
#include "workstation/reports/trips/RunStayEvents.h"

#include "platform/datetime/FloatFormat.h"
#include "platform/report/Report.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/reports/framework/PlaceTag.h"

#include <QTimeZone>

#include <gtest/gtest.h>

namespace {

// PTYPE stays as TTripRow sets it, which the handlers print as a parking. OX is the longitude and
// OY the latitude; the seven decimals let the tests see whether a place tag keeps them.
TTripRow Parking(TDateTime from, TDateTime to, double fuel = 0, TDateTime engineOn = 0) {
    TTripRow row;
    row.BEGINTIME = from;
    row.ENDTIME = to;
    row.SPFUEL_SENS = fuel;
    row.STAYONTIME = engineOn;
    row.OX = 37.6184567;
    row.OY = 55.7;
    return row;
}

// Built on a parking, so a trip carries a position too, although the handlers must print no place
// for it. The fuel by norm follows the run: 12.5 km gives 3.875.
TTripRow Trip(TDateTime from, TDateTime to, double run, double fuel = 0) {
    TTripRow row = Parking(from, to, fuel);
    row.PTYPE = ptTrip;
    row.RUN = run;
    row.SPFUEL_RUN = run * 0.31;
    return row;
}

class RunStayEvents : public ::testing::Test {
protected:
    void SetUp() override {
        SetLocalTimeZone(QTimeZone(QByteArrayLiteral("Europe/Moscow"))); // UTC+3 all year
        // Later than the March dates the tests use, so a period counts as over unless a test sets
        // an earlier clock.
        events.NowLocal = [] { return EncodeDate(2024, 3, 10); };
        events.BeginDoc();
    }
    // The zone is shared by the whole process, so it is put back for the tests that run
    // afterwards.
    void TearDown() override { SetLocalTimeZone(QTimeZone::systemTimeZone()); }

    // Numbers come back with the system's decimal separator, so an expected text written with a
    // point is converted before it is compared.
    QString Value(const QString &name) {
        TReportValue value;
        events.GetValue(name, value);
        return value.Format(QString());
    }
    // The view's text after the event, or "(hidden)".
    QString Print(const QString &name, TReportView *changed = nullptr) {
        TReportView view;
        view.Name = name;
        // A known text, so that an event which leaves the memo alone can be told from one that
        // rewrites or empties it. Several lines come back joined by a bar.
        QStringList memo{QStringLiteral("template text")};
        events.BeforePrint(memo, view);
        if (changed)
            *changed = view;
        return view.Visible ? memo.join(u'|') : QStringLiteral("(hidden)");
    }
    // Prints every row of the object as the row band would.
    void PrintRows() {
        // Only the kind memo is printed, as that event alone gathers the sums. `State.Row` is left
        // on the last row.
        for (std::size_t i = 0; i < events.State.Values.Rows.size(); ++i) {
            events.State.Row = int(i);
            Print(QStringLiteral("Memo51"));
        }
    }
    // The band holds just Memo14, because BeginBand also sets that view's width. The width goes to
    // `lastWidth`, where it stays until the next call.
    bool RowBandShows(int row) {
        events.State.Row = row;
        TReportBand band;
        band.Name = QStringLiteral("B");
        band.Views << TReportView{};
        band.Views[0].Name = QStringLiteral("Memo14");
        bool visible = true;
        events.BeginBand(band, visible);
        lastWidth = band.Views[0].Width;
        return visible;
    }

    // Declared before the events, which are constructed from it: members are initialised in the
    // order of their declaration.
    TReport report;
    TRunStayEvents events{report};
    double lastWidth = 0;
};

// Hours do not roll over into days: the trip from t0 + 1 h to t0 + 26 h 5 min 7 s prints as 25 h.
// Zero hours are left out, so 42 seconds of engine time read "00 min. 42 sec.".
TEST_F(RunStayEvents, RowsPrintTheirKindDurationPlaceAndGatherTheSums) {
    const TDateTime t0 = EncodeDate(2024, 3, 5) + 6 * OneHour;
    events.State.Values.Rows = {Parking(t0, t0 + OneHour, 1.5, 42 * OneSecond),
                                Trip(t0 + OneHour, t0 + 26 * OneHour + 5 * OneMinute + 7 * OneSecond, 12.5, 4)};
    events.State.Row = 0;
    EXPECT_EQ(Print(QStringLiteral("Memo51")), QStringLiteral("Parking: 1 h. 00 min. 00 sec.| Engine on: 00 min. 42 sec."));
    TReportView place;
    EXPECT_EQ(Print(QStringLiteral("Memo14"), &place), QStringLiteral("[PLACE] "));
    EXPECT_EQ(place.Tag, TRunStayEvents::PlaceTag(37.6184567, 55.7));
    EXPECT_EQ(Print(QStringLiteral("Line46")), QStringLiteral("(hidden)"));
    // Without the engine-on time the duration moves to the memo's second line, where the engine
    // text stood.
    events.State.ShowStayOnTime = false;
    EXPECT_EQ(Print(QStringLiteral("Memo51")), QStringLiteral("Parking:| 1 h. 00 min. 00 sec."));

    events.State.Row = 1;
    EXPECT_EQ(Print(QStringLiteral("Memo51")), QStringLiteral("Trip|25 h. 05 min. 07 sec."));
    EXPECT_EQ(Print(QStringLiteral("Memo14"), &place), QString());
    EXPECT_TRUE(place.Tag.isEmpty());
    EXPECT_EQ(Print(QStringLiteral("Line46")), QStringLiteral("template text"));

    // The kind memo of row 0 was printed twice above, so its one hour counts as two; the trip's
    // was printed once, so its run and fuel count once.
    const TTripPrintSums &sums = events.State.Sums;
    EXPECT_NEAR(sums.ParkingTime, 2 * OneHour, 1e-9) << "the parking printed twice";
    EXPECT_DOUBLE_EQ(sums.Run, 12.5);
    EXPECT_DOUBLE_EQ(sums.FuelByNorm, 12.5 * 0.31);
    EXPECT_DOUBLE_EQ(sums.TripFuel, 4);
    EXPECT_EQ(Value(QStringLiteral("TOTALMOVE")), QStringLiteral("25 h. 05 min. 07 sec."));
    EXPECT_EQ(Value(QStringLiteral("ResultListRUN")), QStringLiteral("12.5").replace(u'.', SystemDecimalSeparator()));
}

// One hour parked and two moving. With an end at 23:56 local that has passed, parking is the
// period less the movement: 23 h 56 min - 2 h = 21 h 56 min. With an end at 23:54, or one still
// ahead of the clock, it is the sum of the parking rows, 1 h.
TEST_F(RunStayEvents, TotalParkingTimeByThePeriodsEndWithTheEngineOnSuffix) {
    const TDateTime start = EncodeDate(2024, 3, 4) + 21 * OneHour; // 00:00 local
    const TDateTime dayEnd = start + 1.0 - 4 * OneMinute;       // 23:56 local
    events.State.Values.Rows = {Parking(start, start + OneHour), Trip(start + OneHour, start + 3 * OneHour, 10)};
    events.State.Values.ParkingEngineOn = 42 * OneSecond;
    // The sums are gathered once for all the cases, since printing Memo27 reads them and adds
    // nothing.
    PrintRows();
    struct Case {
        TDateTime end, now;
        bool engineOn;
        const char *text;
    } cases[] = {
        {dayEnd, EncodeDate(2024, 3, 10), false, "21 h. 56 min. 00 sec."}, // the day less the 2 h moving
        {dayEnd - 2 * OneMinute, EncodeDate(2024, 3, 10), false, "1 h. 00 min. 00 sec."},
        {dayEnd, EncodeDate(2024, 3, 5), false, "1 h. 00 min. 00 sec."}, // the end lies ahead
        {dayEnd - 2 * OneMinute, EncodeDate(2024, 3, 10), true,
         "1 h. 00 min. 00 sec. (из них со вкл. двигателем: 00 min. 42 sec.)"},
    };
    for (const Case &c : cases) {
        events.State.PeriodStart = start;
        events.State.PeriodEnd = c.end;
        events.State.ShowStayOnTime = c.engineOn;
        events.NowLocal = [&c] { return c.now; };
        EXPECT_EQ(Print(QStringLiteral("Memo27")), QString::fromUtf8(c.text));
    }
}

// Parking keeps its own sum while that fits the period, and movement takes the rest: 10 with 2
// parked gives 2 and 8. Where the parking sum is too large, the trips keep theirs: 4 with 3 on
// trips gives 1 and 3. With 6 and 5 against 4 neither fits, and both are zero.
TEST_F(RunStayEvents, FuelSharesFollowTheMemoAndClampToZero) {
    const auto point = [](const char *text) { return QString::fromLatin1(text).replace(u'.', SystemDecimalSeparator()); };
    struct Case {
        float period;
        double parking, trip;
        const char *stay, *go;
    } cases[] = {{10, 2, 5, "2.0", "8.0"}, {4, 6, 3, "1.0", "3.0"}, {4, 6, 5, "0.0", "0.0"}};
    for (const Case &c : cases) {
        // Drops the sums of the case before, to which PrintRows would otherwise add.
        events.State.ResetObject();
        events.State.Values.PeriodFuel = c.period;
        events.State.Values.Rows = {Parking(0, 0.1, c.parking), Trip(0.1, 0.2, 1, c.trip)};
        PrintRows();
        events.State.ShowStayFuel = true;
        EXPECT_EQ(Print(QStringLiteral("Memo25")),
                  QStringLiteral("[SPENTFUELBYSENSOR], of which about [SPENTFUELSTAY] while parked and "
                                 "[SPENTFUELGO] while moving"));
        EXPECT_EQ(Value(QStringLiteral("SPENTFUELSTAY")), point(c.stay)) << c.period << ' ' << c.parking;
        EXPECT_EQ(Value(QStringLiteral("SPENTFUELGO")), point(c.go)) << c.period << ' ' << c.parking;
    }
    events.State.ShowStayFuel = false;
    EXPECT_EQ(Print(QStringLiteral("Memo25")), QStringLiteral("[SPENTFUELBYSENSOR]"));
}

TEST_F(RunStayEvents, GeofencesFilterParkingRowsOnlyAndThePlaceWidthFollowsTheRow) {
    events.State.Values.Rows = {Parking(0, 0.1), Trip(0.1, 0.2, 1)};
    TZoneFilter far;
    // A geofence point is latitude first, the reverse of OX and OY in a row: {55.7, 37.6184567} is
    // where Parking() stands, and {10, 10} lies far from it.
    far.Zone.Points = {{10.0, 10.0}};
    far.Zone.Radius = 100;
    TZoneFilter here = far;
    here.Zone.Points = {{55.7, 37.6184567}};
    // Mode 0 takes a geofence out of the filter. {0, Inside} sets the second one, round the
    // parking, so the row shows; {Inside} alone sets the far one, so it is hidden. Outside turns
    // both answers round. With the filter on and no geofence taking part, no parking shows.
    struct Case {
        bool filter;
        std::vector<int> modes; // of far, here, far ...
        bool parkingShows;
    } cases[] = {
        {false, {}, true},
        {true, {0, 0}, false}, // only geofences that take no part
        {true, {}, false},
        {true, {0, TZoneFilter::Inside}, true},
        {true, {TZoneFilter::Inside}, false},
        {true, {TZoneFilter::Outside}, true},
        {true, {0, TZoneFilter::Outside}, false},
    };
    for (const Case &c : cases) {
        events.State.ZoneFilter = c.filter;
        events.State.Zones.clear();
        for (std::size_t i = 0; i < c.modes.size(); ++i) {
            TZoneFilter zone = i % 2 ? here : far;
            zone.Mode = c.modes[i];
            events.State.Zones.push_back(zone);
        }
        EXPECT_EQ(RowBandShows(0), c.parkingShows) << c.filter << ' ' << c.modes.size();
        EXPECT_TRUE(RowBandShows(1)) << "trips always print";
    }
    // With the parking fuel shown the place is 238 wide on a parking and shrinks to 2 on a trip,
    // which has no place to print; without the fuel a parking's place gets 314.
    events.State.ShowStayFuel = true;
    RowBandShows(0);
    EXPECT_EQ(lastWidth, 238);
    RowBandShows(1);
    EXPECT_EQ(lastWidth, 2);
    events.State.ShowStayFuel = false;
    RowBandShows(0);
    EXPECT_EQ(lastWidth, 314);
}

// A tag is longitude, semicolon, latitude. Numbers with the other separator, text that is no
// number and a lone longitude are refused rather than read in part.
TEST_F(RunStayEvents, PlaceTagsReadBackInTheirSeparatorAndOthersAreRefused) {
    const auto place = TPlaceTag::Read(QStringLiteral("37,6184567;55,7"), u',');
    ASSERT_TRUE(place);
    EXPECT_DOUBLE_EQ(place->Lon, 37.6184567);
    EXPECT_DOUBLE_EQ(place->Lat, 55.7);
    for (const char *tag : {"37.6184567;55.7", "abc;55,7", "37,6", ""})
        EXPECT_FALSE(TPlaceTag::Read(QString::fromLatin1(tag), u',')) << tag;
    // PlaceTag writes with the system's separator, so the tag has to be read with the same one.
    const auto back = TPlaceTag::Read(TRunStayEvents::PlaceTag(37.6184567, 55.7), SystemDecimalSeparator());
    ASSERT_TRUE(back);
    EXPECT_NEAR(back->Lon, 37.6184567, 1e-9);
}

TEST_F(RunStayEvents, APlaceIsLookedUpOncePerPositionAndAMissingObjectShowsDashes) {
    int lookups = 0;
    events.Places.Lookup = [&lookups](double lat, double lon) {
        ++lookups;
        return QStringLiteral("%1 %2").arg(lat).arg(lon);
    };
    // Differs from the other parkings in longitude only, which is enough to make it another
    // position.
    TTripRow other = Parking(0.3, 0.4);
    other.OX = 30;
    events.State.Values.Rows = {Parking(0, 0.1), Trip(0.1, 0.2, 1), Parking(0.2, 0.3), other};
    QStringList places;
    // Rows 0 and 2 share a position, so these four reads need two lookups. The texts show 37.6185
    // because `arg` prints a double with six significant digits.
    for (int row : {0, 2, 3, 0}) {
        events.State.Row = row;
        places << Value(QStringLiteral("PLACE"));
    }
    EXPECT_EQ(lookups, 2);
    EXPECT_EQ(places, QStringList({"55.7 37.6185", "55.7 37.6185", "55.7 30", "55.7 37.6185"}));
    events.BeginDoc();
    events.State.Row = 0;
    Value(QStringLiteral("PLACE"));
    EXPECT_EQ(lookups, 3) << "a new document looks places up again";

    // After the reset the descriptive fields fall back to a dash and the highest speed to 0, while
    // the place and the parking total print nothing.
    events.State.ResetObject();
    for (const char *name : {"DESCRIPTION", "REGNUM", "INITVOLUME", "FINALVOLUME"})
        EXPECT_EQ(Value(QString::fromLatin1(name)), QStringLiteral("-")) << name;
    EXPECT_EQ(Value(QStringLiteral("MAXVEL")), QStringLiteral("0"));
    EXPECT_TRUE(Value(QStringLiteral("PLACE")).isEmpty());
    EXPECT_TRUE(Value(QStringLiteral("TOTALPARK")).isEmpty());
}

} // namespace
