// The shift report through the report window, over the stand-in database
// with the fixture fleet's day and its waybill shifts (embedded engine).

#include "tests/support/ToolOutput.h"
#include "tests/workstation/reports/summaries/ShiftReportFixture.h"

#include "platform/db/DbQuery.h"
#include "workstation/core/ServerSql.h"

#include <gtest/gtest.h>

namespace {

using namespace ShiftTest;

// Of the truck, the procedure of shifts fails; the others are read.
QString ShiftsFailForTheTruck() {
    // The exception is raised inside the loop and before suspend, so the truck fails on its first
    // shift and delivers no row, while other objects pass through unchanged. An object without
    // shifts in the period would not reach it. The terminator is switched to ^ so that the
    // semicolons in the body do not end the statement, and %1 takes the truck's identifier.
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

// Checks first the arithmetic that must hold in every row, then the truck's and the car's own
// figures, then the printed PDF.
TEST_F(ShiftReport, EachShiftPrintsItsWaybillBesideTheTrack) {
    Open({TruckIndex, CarIndex, StationaryIndex});
    const std::vector<TRow> rows = Rows();
    // Three rows for the truck, one for the car and none for the stationary object. The waybills
    // hold a fourth shift for the truck, "Spare Shift", which the report leaves out.
    ASSERT_EQ(rows.size(), 4u);
    std::vector<QString> drivers;
    for (const TRow &row : rows)
        drivers.push_back(row.value("Memo13"));
    EXPECT_EQ(std::count(drivers.begin(), drivers.end(), QStringLiteral("Spare Shift")), 0) << "a fourth row";

    for (const TRow &row : rows) {
        SCOPED_TRACE(row.value("Memo13").toStdString() + " shift " + row.value("Memo24").toStdString());
        // The difference is rounded after subtracting, so it can be a tenth away from the
        // difference of the printed numbers. For 10.04 and 5.06 it is 4.98, printed 5.0, while
        // 10.0 - 5.1 gives 4.9; hence the tolerance of 0.11.
        EXPECT_NEAR(Number(row, "DeltaProbegMemo"), Number(row, "Memo27") - Number(row, "ProbegMemo"), 0.11);
        // The waybill's fuel less the equipment's share and less the fuel used by the track.
        EXPECT_NEAR(Number(row, "DeltaFuelMemo"),
                    Number(row, "Memo31") - Number(row, "OborMemo") - Number(row, "UsedFuel"), 0.11);
        EXPECT_GE(Number(row, "UsedFuel"), 0);
        EXPECT_GE(Number(row, "ProstoyMemo"), 0);
    }
    // The truck: the first two shifts cover its day, the third is the night's.
    const auto truck = std::find_if(rows.begin(), rows.end(), [](const TRow &r) { return r.value("Memo13") == "Orlov I. P."; });
    ASSERT_NE(truck, rows.end());
    // The search stops at the driver's first row, the morning one. Indexing on from it relies on
    // the truck's three rows standing together in shift order; the driver's name alone would not
    // do, as he also has the night shift.
    const TRow &morning = truck[0];
    const TRow &noon = truck[1];
    const TRow &night = truck[2];
    EXPECT_EQ(morning.value("NameMemo"), Name(TruckIndex));
    EXPECT_EQ((QStringList{morning.value("Memo24"), noon.value("Memo24"), night.value("Memo24")}),
              (QStringList{"1", "2", "3"}));
    // The object's number is printed on its first row and left blank on its further shifts.
    EXPECT_FALSE(morning.value("NMemo").isEmpty());
    EXPECT_TRUE(noon.value("NMemo").isEmpty());
    EXPECT_TRUE(night.value("NMemo").isEmpty());
    EXPECT_EQ(morning.value("Memo22"), QStringLiteral("3.0"));
    EXPECT_EQ(morning.value("Memo27"), QStringLiteral("40.0"));
    EXPECT_EQ(morning.value("OborMemo"), QStringLiteral("2.0"));
    // Work and downtime share out the shift between them, so together they give its 3.0 hours,
    // give or take the rounding.
    EXPECT_NEAR(Number(morning, "RabotaMemo") + Number(morning, "ProstoyMemo"), 3.0, 0.11);
    EXPECT_GT(Number(morning, "ProbegMemo"), 5);
    // The 150 l fill and the 60 l drain are not fuel used.
    EXPECT_GT(Number(morning, "UsedFuel"), 0);
    // Counting the 60 l drain as consumption would break this limit.
    EXPECT_LT(Number(morning, "UsedFuel"), 40);
    EXPECT_LT(Number(noon, "UsedFuel"), 40);
    // The night shift 20:00-04:00 lies after the track's end: all its eight hours downtime.
    EXPECT_EQ(night.value("Memo13"), QStringLiteral("Orlov I. P."));
    EXPECT_EQ(night.value("ProstoyMemo"), QStringLiteral("8.0"));
    EXPECT_EQ(night.value("RabotaMemo"), QStringLiteral("0.0"));
    EXPECT_EQ(night.value("DeltaFuelMemo"), QStringLiteral("0.0"));

    const auto car = std::find_if(rows.begin(), rows.end(), [](const TRow &r) { return r.value("Memo13") == "Zaitsev D. V."; });
    ASSERT_NE(car, rows.end());
    EXPECT_EQ(car->value("NameMemo"), Name(CarIndex));
    // Objects are numbered in the order they print, which the test does not fix. The two numbers
    // are joined and split again to compare them as a pair: truck first gives "1", "2", car first
    // gives "2", "1".
    EXPECT_EQ((QStringList{morning.value("NMemo"), car->value("NMemo")}).join(u' ').split(u' '),
              rows.front().value("Memo13") == "Orlov I. P." ? QStringList({"1", "2"}) : QStringList({"2", "1"}));
    EXPECT_GT(Number(*car, "ProbegMemo"), 1);
    EXPECT_TRUE(messages.Errors.isEmpty()) << messages.Errors.join(u'\n').toStdString();

    const QString text = ToolOutput(QStringLiteral("pdftotext"),
                                    {QStringLiteral("-layout"), PrintToPdf(Form().PrintDesk, QStringLiteral("shifts.pdf")),
                                     QStringLiteral("-")});
    SCOPED_TRACE(text.toStdString());
    EXPECT_TRUE(text.contains(QStringLiteral("Report on shift")));
    EXPECT_TRUE(text.contains(QStringLiteral("05.03.24")));
    // Once for the morning and once for the night shift.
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
    // A shift belongs to the period by its start, with the lower bound included and the upper one
    // excluded. From 06:01 to 20:00 both the shift starting at 06:00 and the night shift starting
    // at 20:00 drop out, and one remains. The first case also returns the fourth shift, so it is
    // the report and not the procedure that stops at three.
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
        // One query serves all the cases, so it is closed before the next one sets its parameters
        // and opens it again.
        shifts.Close();
    }
    read.Commit();
}

// The same report over a database of its own, in which the procedure of shifts raises an exception
// for the truck.
class ShiftReportOnFailingProcedure : public ShiftReport {
protected:
    void SetUp() override {
        // Static, so the database is written once and shared by the tests of this fixture, though
        // SetUp runs for each of them.
        static const QString database = WriteFixtureDatabase(ShiftsFailForTheTruck());
        Make(database);
    }
};

// An object whose shifts cannot be read costs its own rows and one message, not the report. It
// takes no number either: the car is numbered 1.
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

TEST_F(ShiftReport, AStopEndsTheReportWithTheRowsBefore) {
    bool stopped = false;
    int hours = 0;
    // Runs on each status during the build. The counter stands last in the condition, so it moves
    // only for the truck's progress statuses and stops moving once the stop has been asked. The
    // sixth falls into the second shift.
    OnStatus = [&](int code) {
        // The truck's second shift: its hours after the first's four.
        if (code >= 0 && !stopped && statuses.last().second.contains(Name(TruckIndex)) && ++hours == 6) {
            stopped = true;
            Form().StopGeneration();
        }
    };
    Open({TruckIndex, CarIndex});
    // Without this the checks below could pass or fail for a build that was never interrupted.
    ASSERT_TRUE(stopped);
    const std::vector<TRow> rows = Rows();
    ASSERT_FALSE(rows.empty());
    // The shift being computed at the stop must not print half done, so no row may carry the
    // number 2.
    for (const TRow &row : rows)
        EXPECT_NE(row.value("Memo24"), QStringLiteral("2")) << row.value("Memo13").toStdString();
    // The morning row stays; this driver's night shift comes after the stop and is absent.
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const TRow &r) { return r.value("Memo13") == "Orlov I. P."; }), 1);
    EXPECT_EQ(std::count_if(rows.begin(), rows.end(), [](const TRow &r) { return r.value("Memo13") == "Belov S. K."; }), 0);
}

} // namespace
