// The shift report through the report window, over the stand-in database
// with the fixture fleet's day and its waybill shifts (embedded engine).

#include "tests/support/DecimalText.h"
#include "tests/support/ToolOutput.h"
#include "tests/workstation/reports/shifts/ShiftReportFixture.h"

#include "platform/db/DbQuery.h"
#include "standin/generator/FleetWriter.h"
#include "workstation/core/ServerSql.h"

#include <gtest/gtest.h>

namespace {

using namespace ShiftTest;

// Of the truck, the procedure of shifts fails; the others are read.
QString ShiftsFailForTheTruck() {
    return QStringLiteral(
               "create exception SHIFTS_LOST 'shifts lost';\n"
               "grant usage on exception SHIFTS_LOST to procedure GET_SMENS;\n"
               "set term ^;\n"
               "alter procedure GET_SMENS (OBJECT_ID bigint, PERIOD_FROM timestamp, PERIOD_TO timestamp, "
               "GROUP_ID integer)\n"
               "returns (VODITEL varchar(60), RUN double precision, WORKT double precision, FUEL double precision,\n"
               "    FROMTIME timestamp, TOTIME timestamp, OBORUD double precision)\n"
               "as begin\n"
               "  for select VODITEL, RUN, WORKT, FUEL, FROMTIME, TOTIME, OBORUD from WAYBILL_SHIFTS\n"
               "    where OBJ_ID = :OBJECT_ID and FROMTIME >= :PERIOD_FROM and FROMTIME < :PERIOD_TO\n"
               "    order by FROMTIME, SHIFT_ID\n"
               "    into :VODITEL, :RUN, :WORKT, :FUEL, :FROMTIME, :TOTIME, :OBORUD do\n"
               "  begin\n"
               "    if (OBJECT_ID = %1) then exception SHIFTS_LOST;\n"
               "    suspend;\n"
               "  end\n"
               "end^\n"
               "set term ;^\n"
               "commit;\n")
        .arg(FixtureTrack::Model().Catalogue().Objects[TruckIndex].Id);
}

class ShiftReport : public ShiftTest::TShiftReportFixture {};

TEST_F(ShiftReport, EachShiftPrintsItsWaybillBesideTheTrack) {
    Open({TruckIndex, CarIndex, StationaryIndex});
    const std::vector<TRow> rows = Rows();
    ASSERT_EQ(rows.size(), 4u);
    std::vector<QString> drivers;
    for (const TRow &row : rows)
        drivers.push_back(row.value("Memo13"));
    EXPECT_EQ(std::count(drivers.begin(), drivers.end(), QStringLiteral("Spare Shift")), 0) << "a fourth row";

    for (const TRow &row : rows) {
        SCOPED_TRACE(row.value("Memo13").toStdString() + " shift " + row.value("Memo24").toStdString());
        EXPECT_NEAR(Number(row, "DeltaProbegMemo"), Number(row, "Memo27") - Number(row, "ProbegMemo"), 0.11);
        EXPECT_NEAR(Number(row, "DeltaFuelMemo"),
                    Number(row, "Memo31") - Number(row, "OborMemo") - Number(row, "UsedFuel"), 0.11);
        EXPECT_GE(Number(row, "UsedFuel"), 0);
        EXPECT_GE(Number(row, "ProstoyMemo"), 0);
    }
    // The truck: the first two shifts cover its day, the third is the night's.
    const auto truck = std::find_if(rows.begin(), rows.end(), [](const TRow &r) { return r.value("Memo13") == "Orlov I. P."; });
    ASSERT_NE(truck, rows.end());
    const TRow &morning = truck[0];
    const TRow &noon = truck[1];
    const TRow &night = truck[2];
    EXPECT_EQ(morning.value("NameMemo"), Name(TruckIndex));
    EXPECT_EQ((QStringList{morning.value("Memo24"), noon.value("Memo24"), night.value("Memo24")}),
              (QStringList{"1", "2", "3"}));
    EXPECT_FALSE(morning.value("NMemo").isEmpty());
    EXPECT_TRUE(noon.value("NMemo").isEmpty());
    EXPECT_TRUE(night.value("NMemo").isEmpty());
    EXPECT_EQ(morning.value("Memo22"), InTextSeparator("3.0"));
    EXPECT_EQ(morning.value("Memo27"), InTextSeparator("40.0"));
    EXPECT_EQ(morning.value("OborMemo"), InTextSeparator("2.0"));
    EXPECT_NEAR(Number(morning, "RabotaMemo") + Number(morning, "ProstoyMemo"), 3.0, 0.11);
    EXPECT_GT(Number(morning, "ProbegMemo"), 5);
    // The 150 l fill and the 60 l drain are not fuel used.
    EXPECT_GT(Number(morning, "UsedFuel"), 0);
    EXPECT_LT(Number(morning, "UsedFuel"), 40);
    EXPECT_LT(Number(noon, "UsedFuel"), 40);
    // The night shift 20:00-04:00 lies after the track's end: all its eight hours downtime.
    EXPECT_EQ(night.value("Memo13"), QStringLiteral("Orlov I. P."));
    EXPECT_EQ(night.value("ProstoyMemo"), InTextSeparator("8.0"));
    EXPECT_EQ(night.value("RabotaMemo"), InTextSeparator("0.0"));
    EXPECT_EQ(night.value("DeltaFuelMemo"), InTextSeparator("0.0"));

    const auto car = std::find_if(rows.begin(), rows.end(), [](const TRow &r) { return r.value("Memo13") == "Zaitsev D. V."; });
    ASSERT_NE(car, rows.end());
    EXPECT_EQ(car->value("NameMemo"), Name(CarIndex));
    EXPECT_EQ((QStringList{morning.value("NMemo"), car->value("NMemo")}).join(u' ').split(u' '),
              rows.front().value("Memo13") == "Orlov I. P." ? QStringList({"1", "2"}) : QStringList({"2", "1"}));
    EXPECT_GT(Number(*car, "ProbegMemo"), 1);
    EXPECT_TRUE(messages.Errors.isEmpty()) << messages.Errors.join(u'\n').toStdString();

    const QString text = ToolOutput(QStringLiteral("pdftotext"),
                                    {QStringLiteral("-layout"), PrintToPdf(Form().PrintDesk, QStringLiteral("shifts.pdf")),
                                     QStringLiteral("-")});
    SCOPED_TRACE(text.toStdString());
    EXPECT_TRUE(text.contains(QStringLiteral("Shift report")));
    EXPECT_TRUE(text.contains(QStringLiteral("05.03.24")));
    EXPECT_EQ(text.count(QStringLiteral("Orlov I. P.")), 2);
    EXPECT_TRUE(text.contains(QStringLiteral("Zaitsev D. V.")));
    EXPECT_TRUE(text.contains(QStringLiteral("Equipment")));
    if (const QByteArray shot = qgetenv("KALVISTO_SCREENSHOT"); !shot.isEmpty())
        window->grab().save(QString::fromLocal8Bit(shot));
}

TEST_F(ShiftReport, TheWaybillProcedureGivesAnObjectsShiftsOfTheDayOnly) {
    DbTransaction read(&session, DbIsolation::ReadOnlyReadCommitted);
    DbQuery shifts(&session, &read);
    shifts.SetSQL(QString::fromLatin1(ServerSql::Shifts));
    struct Case {
        int object;
        TDateTime from, to;
        QStringList drivers;
    };
    for (const Case &c : {Case{TruckIndex, At(6, 0), At(21, 0), {"Orlov I. P.", "Belov S. K.", "Orlov I. P.", "Spare Shift"}},
                          Case{TruckIndex, At(6, 0), At(9, 0), {"Orlov I. P."}},
                          Case{TruckIndex, At(6, 1), At(20, 0), {"Belov S. K."}},
                          Case{CarIndex, March5, March5 + 1, {"Zaitsev D. V."}},
                          Case{StationaryIndex, March5, March5 + 1, {}}}) {
        shifts.ParamByName("OBJ_ID").SetAsInt64(qint64(Id(c.object)));
        shifts.ParamByName("FROMTIME").SetAsDateTime(c.from);
        shifts.ParamByName("TOTIME").SetAsDateTime(c.to);
        shifts.ParamByName("GR_ID").SetAsInteger(12345); // accepted and ignored
        ASSERT_TRUE(shifts.Open());
        QStringList drivers;
        for (; !shifts.Eof(); shifts.Next())
            drivers << shifts.FieldByName("VODITEL").AsString();
        EXPECT_EQ(drivers, c.drivers);
        shifts.Close();
    }
    read.Commit();
}

class ShiftReportOnFailingProcedure : public ShiftReport {
protected:
    void SetUp() override {
        static const QString database = WriteFixtureDatabase(ShiftsFailForTheTruck());
        Make(database);
    }
};

TEST_F(ShiftReportOnFailingProcedure, TheOtherObjectsPrintAndTheMessageNamesIt) {
    Open({TruckIndex, CarIndex});
    const std::vector<TRow> rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].value("Memo13"), QStringLiteral("Zaitsev D. V."));
    EXPECT_EQ(rows[0].value("NMemo"), QStringLiteral("1"));
    ASSERT_EQ(messages.Errors.size(), 1);
    EXPECT_TRUE(messages.Errors[0].contains(Name(TruckIndex))) << messages.Errors[0].toStdString();
    EXPECT_FALSE(messages.Errors[0].contains(Name(CarIndex)));
}

// The fixture's stationary object given a track made by hand, one point a
// minute of 5 March 06:01-07:59 UTC without 07:31-07:39, and one waybill
// shift 06:00-08:00 over it; no other object has a track.
//   engine: 13.5 V (on) 06:21-07:30 and 07:40-07:49, 4 V (off) otherwise;
//   motion: stands until 06:30, drives north at 60 km/h 06:31-06:40, one
//           step of 0.009 degrees of latitude a minute, then stands;
//   level:  100 l, a litre less at each moving point (90 l at 06:40), 89 l
//           from 07:10 and 88 l from 07:30.
constexpr int HandWorkedShiftIndex = StationaryIndex;

QString HandWorkedShiftDatabase() {
    std::vector<TrackRow> rows;
    for (int minute = 1; minute < 120; ++minute) {
        if (minute > 90 && minute < 100)
            continue;
        TrackRow row;
        row.RegTime = At(6, 0) + minute * OneMinute;
        const int steps = std::clamp(minute - 30, 0, 10);
        row.X = 37.6;
        row.Y = 55.75 + 0.009 * steps;
        row.Vel = minute > 30 && minute <= 40 ? 60 : 0;
        row.Pow = (minute >= 21 && minute <= 90) || (minute >= 100 && minute <= 109) ? 13.5f : 4.0f;
        row.Fuel1 = float(100 - steps - (minute >= 70) - (minute >= 90));
        rows.push_back(row);
    }
    const FleetObject &object = FixtureTrack::Model().Catalogue().Objects[HandWorkedShiftIndex];
    return WriteStandinDatabase(FixtureTrack::Model().Catalogue(), [&](FleetWriter &writer) {
        writer.WriteTrack(object.Id, rows);
        writer.WriteShiftRows(object, {{QStringLiteral("Sokolov A. V."), 9.5, 1.5, 12.5, 1, At(6, 0), At(8, 0)}});
    });
}

class ShiftReportOnAHandWorkedShift : public ShiftReport {
protected:
    void SetUp() override {
        static const QString database = HandWorkedShiftDatabase();
        Make(database);
        // Settings of the object's card that the figures below assume.
        TSMovePoint &object = map.Objects[Id(HandWorkedShiftIndex)];
        object.Options = 0; // no voltage check of motion, no level smoothing
        object.Voltage = 12; // engine on above 0.8 x 12 = 9.6 V
        object.OdoCoeff = 1;
        object.MinRun = 30.0f / 86400;
        object.MinStay = 90.0f / 86400;
        object.DeltaFuelPlus = object.DeltaFuelMinus = 10;
    }
};

TEST_F(ShiftReportOnAHandWorkedShift, PrintsTheFiguresWorkedOutByHand) {
    Open({HandWorkedShiftIndex});
    const std::vector<TRow> rows = Rows();
    ASSERT_EQ(rows.size(), 1u);
    const std::pair<const char *, const char *> figures[] = {
        {"Memo13", "Sokolov A. V."}, {"NMemo", "1"}, {"Memo24", "1"},
        // Work: a step between two points counts when the engine ran at
        // either end, a silence as at most 4 minutes; the first step starts
        // at 06:00. 06:20-06:21 1 min + 06:21-07:30 69 min + the silence
        // 07:30-07:40 4 min + 07:40-07:49 9 min + 07:49-07:50 1 min = 84 min
        // = 1.4 h; downtime the rest of the two-hour shift, 36 min = 0.6 h.
        {"Memo22", "1.5"}, {"RabotaMemo", "1.4"}, {"ProstoyMemo", "0.6"},
        // Mileage: the average of the speeds passes 3 km/h at 06:31 and stays
        // above it past MIN_RUN (30 s), so the movement holds the ten steps
        // from 06:30 to 06:40; it ends once the average stays 0 past MIN_STAY
        // (90 s). Along a meridian a step is the angle times the meridian
        // radius there: 0.09 deg x 0.017453 rad/deg x 6,379,209 m = 10,020 m,
        // 10.0 km; the waybill's 9.5 km less that is -0.5.
        {"Memo27", "9.5"}, {"ProbegMemo", "10.0"}, {"DeltaProbegMemo", "-0.5"},
        // Fuel used: no step of a litre passes the 10 l fill or drain limit,
        // so it is the first level less the last, 100 - 88 = 12 l; the
        // deviation is the waybill's 12.5 l less equipment 1 l and the 12 l
        // used, -0.5.
        {"Memo31", "12.5"}, {"UsedFuel", "12.0"}, {"OborMemo", "1.0"}, {"DeltaFuelMemo", "-0.5"}};
    for (const auto &[memo, text] : figures)
        EXPECT_EQ(rows.front().value(QLatin1String(memo)), InTextSeparator(QString::fromUtf8(text))) << memo;
    EXPECT_TRUE(messages.Errors.isEmpty()) << messages.Errors.join(u'\n').toStdString();
}

// The truck's day in two shifts handed over at 08:11:50, as it drives from
// the station at about 50 km/h; with `lost`, its tracker without a fix for
// the minute around it, a tunnel across the edge.
inline TDateTime HandOver() { return At(8, 11) + 50 * OneSecond; }

QString HandOverDatabase(bool lost) {
    const FleetObject &truck = FixtureTrack::Model().Catalogue().Objects[TruckIndex];
    ObjectTrack track = FixtureTrack::Model().Track(TruckIndex);
    const TrackRow *held = nullptr;
    for (TrackRow &row : track.Rows) {
        if (!lost || row.RegTime < HandOver() - 30 * OneSecond) {
            held = &row;
            continue;
        }
        if (row.RegTime >= HandOver() + 30 * OneSecond)
            break;
        row.Nav = 0;
        row.Vel = 0;
        row.X = held->X;
        row.Y = held->Y;
    }
    return WriteStandinDatabase(FixtureTrack::Model().Catalogue(), [&](FleetWriter &writer) {
        writer.WriteTrack(truck.Id, track.Rows);
        writer.WriteShiftRows(truck, {{QStringLiteral("Orlov I. P."), 20, 2, 10, 1, At(6, 0), HandOver()},
                                      {QStringLiteral("Belov S. K."), 20, 2, 10, 1, HandOver(), At(12, 0)}});
    });
}

class ShiftReportAcrossALoss : public ShiftReport {
protected:
    void SetUp() override {}
    // The mileages of the truck's two shifts printed over the database.
    std::vector<double> Mileages(const QString &database) {
        Make(database);
        Open({TruckIndex});
        std::vector<double> mileages;
        for (const TRow &row : Rows())
            mileages.push_back(Number(row, "ProbegMemo"));
        EXPECT_TRUE(messages.Errors.isEmpty()) << messages.Errors.join(u'\n').toStdString();
        window.reset();
        session.Disconnect();
        tree.clear();
        menu.clear();
        return mileages;
    }
};

// Each shift keeps the way the truck drove in it, the fix lost or not.
TEST_F(ShiftReportAcrossALoss, EachShiftKeepsTheWayItDrove) {
    const std::vector<double> clean = Mileages(HandOverDatabase(false));
    const std::vector<double> lost = Mileages(HandOverDatabase(true));
    ASSERT_EQ(clean.size(), 2u);
    ASSERT_EQ(lost.size(), 2u);
    for (std::size_t shift = 0; shift < 2; ++shift) {
        EXPECT_GT(clean[shift], 1) << shift;
        EXPECT_NEAR(lost[shift], clean[shift], 0.1) << shift;
    }
}

TEST_F(ShiftReport, AStopEndsTheReportWithTheRowsBefore) {
    bool stopped = false;
    int hours = 0;
    OnStatus = [&](int code) {
        // The truck's second shift: its hours after the first's four.
        if (code >= 0 && !stopped && statuses.last().second.contains(Name(TruckIndex)) && ++hours == 6) {
            stopped = true;
            Form().StopGeneration();
        }
    };
    Open({TruckIndex, CarIndex});
    ASSERT_TRUE(stopped);
    const std::vector<TRow> rows = Rows();
    ASSERT_FALSE(rows.empty());
    for (const TRow &row : rows)
        EXPECT_NE(row.value("Memo24"), QStringLiteral("2")) << row.value("Memo13").toStdString();
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const TRow &r) { return r.value("Memo13") == "Orlov I. P."; }), 1);
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const TRow &r) { return r.value("Memo13") == "Belov S. K."; }), 0);
}

} // namespace
