// The summary by days through the report window, over the stand-in database
// with the fixture fleet's day (embedded engine).

#include "tests/workstation/reports/fleetsummary/SummFixture.h"

#include "tests/workstation/core/FixtureFigures.h"

#include "platform/db/DbTransaction.h"
#include "standin/generator/FixtureFleet.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/reports/fleetsummary/SummRepByDay.h"

#include <QRegularExpression>

#include <gtest/gtest.h>

namespace {

using namespace FixtureFleet;
using namespace SummTest;

// What one day step left for its line.
struct TDayStep {
    // The object identifier, which Step compares with Id(index), not the index into the fixture's
    // catalogue.
    quint64 object;
    // A whole-day number: Step compares it with int(March5) plus an offset, so 4 March is offset
    // -1 and 6 March is offset 1.
    int day;
    // Taken by value when the step ends, because the form goes on to fill the same ResultSet for
    // the next day.
    TSummaryRow row;
    QString drivers;
};

// Wraps the report's own dataset and walk handlers, so that the tests can look at the computed
// figures of each day and not only at the printed text.
class SummByDayReport : public TSummFixture {
protected:
    // Takes the place of the base SetUp. The order of this list is the order of the menu: entry 0
    // is the summary by days and entry 1 the fleet summary, which is what TChoice::entry selects.
    void SetUp() override {
        MakeWindow({{QStringLiteral("By days"), 15}, {QStringLiteral("Fleet summary"), 9}});
        // The handlers have to be wrapped on the form itself, before its dataset starts to walk.
        window->Factory.Register(15, Creator<TSummByDayReportFrm>([this](TSummByDayReportFrm &form) {
            // The dataset counts its rows from 1 once a step is done.
            const auto record = [this, &form](const std::function<void()> &step, bool first) {
                // The previous handler is captured by copy. The wrapper is assigned over the very
                // member that `step` refers to, so a captured reference would end up calling the
                // wrapper itself.
                return [this, &form, step, first] {
                    // Read before the step runs, because the step moves RecNo on. With
                    // RangeEndCount 3, the first call is recorded, then the calls that find RecNo
                    // 1 and 2; the one that finds 3 has gone past the last day and leaves no line.
                    const bool day = first || form.DateDataset.RecNo() < form.DateDataset.RangeEndCount;
                    step();
                    // Recorded after the step, when the form's values and drivers text belong to
                    // the day just computed.
                    if (day)
                        steps.push_back({form.CurrentObjectId, form.DayNumber, form.Values.ResultSet,
                                         form.Variables.Sources.DriversText});
                };
            };
            // With no clock set, the form keeps the one it was created with.
            if (clock)
                form.NowUtc = clock;
            form.DateDataset.OnFirst = record(form.DateDataset.OnFirst, true);
            form.DateDataset.OnNext = record(form.DateDataset.OnNext, false);
        }));
        window->Factory.Register(9, Creator<TSummReportFrm>([this](TSummReportFrm &form) {
            if (clock)
                form.NowUtc = clock;
            // The capture copies the present handler before the assignment replaces it. Each
            // object overwrites wholeDay, so the tests open the fleet summary with the truck
            // alone.
            form.Walk.OnObject = [this, &form, compute = form.Walk.OnObject](quint64 objectId, int index) {
                compute(objectId, index);
                wholeDay = form.Values.ResultSet;
            };
        }));
        // Keyed by driver identifier; 101 is also the ELEM_ID that the registrations test reads.
        drivers = {{101, TDriverInfo{101, QStringLiteral("Driver of the truck"), {}, {}, {}, {}, {}, {}}},
                   {102, TDriverInfo{102, QStringLiteral("Driver of the car"), {}, {}, {}, {}, {}, {}}}};
    }
    // 4 to 6 March local.
    static TChoice ThreeDays(std::vector<int> objects) {
        TChoice choice = Objects(std::move(objects));
        choice.from = March5 - 1;
        // The end is inclusive to the second: March5 + 1 + DayEnd is 6 March 23:59:59, so the
        // period covers three calendar days.
        choice.to = March5 + 1 + DayEnd;
        return choice;
    }
    // Gives the first matching line, or null if there is none. The pointer leads into `steps` and
    // is valid only until a line is added or the vector is cleared.
    const TDayStep *Step(int index, int day) const {
        for (const TDayStep &step : steps)
            if (step.object == Id(index) && step.day == int(March5) + day)
                return &step;
        return nullptr;
    }
    int StatusCount(int code) const {
        return int(std::count_if(statuses.begin(), statuses.end(), [code](const auto &s) { return s.first == code; }));
    }

    // Lines pile up over successive reports, so a test that opens the summary by days more than
    // once has to clear them between runs.
    std::vector<TDayStep> steps;
    std::function<TDateTime()> clock; // the forms' clock (UTC) when set
    TSummaryRow wholeDay; // the fleet summary's row of the object computed last
};

TEST_F(SummByDayReport, EachObjectGetsARowPerDayWithTheFleetSummarysFiguresAndItsDrivers) {
    ShowMenu(1100, 760);
    Open(ThreeDays({TruckIndex, CarIndex, SilentIndex}));
    // Three objects by three days: days and objects without data still get their lines.
    ASSERT_EQ(steps.size(), 9u);
    const TDayStep *truck = Step(TruckIndex, 0);
    ASSERT_NE(truck, nullptr);
    // The days around 5 March must have lines, but with zero figures and no drivers, so nothing
    // carries over from one day to the next.
    for (int day : {-1, 1}) {
        ASSERT_NE(Step(TruckIndex, day), nullptr);
        EXPECT_EQ(Step(TruckIndex, day)->row.RUN, 0) << day;
        EXPECT_EQ(Step(TruckIndex, day)->row.CHARGED, 0) << day;
        EXPECT_EQ(Step(TruckIndex, day)->drivers, QString()) << day;
    }
    for (int day : {-1, 0, 1}) {
        EXPECT_EQ(Step(SilentIndex, day)->row.RUN, 0) << "the silent object, day " << day;
        EXPECT_EQ(Step(SilentIndex, day)->row.MOTORRUNTIME, 0) << day;
    }
    // The anchors allow just one entry: a leading space, the name, a time, then a semicolon and a
    // line break.
    EXPECT_TRUE(truck->drivers.contains(QRegularExpression(QStringLiteral("^ Driver of the truck \\d\\d:\\d\\d:\\d\\d;\n$"))))
        << truck->drivers.toStdString();
    EXPECT_TRUE(Step(CarIndex, 0)->drivers.startsWith(QStringLiteral(" Driver of the car ")))
        << Step(CarIndex, 0)->drivers.toStdString();
    // The fixture's 5 March as its script has it: the truck's trips, its
    // 150 l fill and 60 l drain; the car's three trips with no fuel events.
    const TFixtureFigures truckDay = FixtureFigures(TruckIndex);
    // Guards the relative tolerance below: with a script of zero kilometres, a row of zeros would
    // pass unnoticed.
    ASSERT_GT(truckDay.TripKm, 5);
    EXPECT_NEAR(truck->row.RUN, truckDay.TripKm, 0.03 * truckDay.TripKm);
    // Times are fractions of a day, so the margin is three minutes expressed in days.
    EXPECT_NEAR(truck->row.MOTORRUNTIME, truckDay.TripDays, 3 * OneMinute);
    EXPECT_NEAR(truck->row.CHARGED, RefuelLitres, 5);
    EXPECT_NEAR(truck->row.SPENTF, DrainLitres, 5);
    const TFixtureFigures carDay = FixtureFigures(CarIndex);
    ASSERT_GT(carDay.TripKm, 1);
    EXPECT_NEAR(Step(CarIndex, 0)->row.RUN, carDay.TripKm, 0.03 * carDay.TripKm);
    EXPECT_NEAR(Step(CarIndex, 0)->row.MOTORRUNTIME, carDay.TripDays, 3 * OneMinute);
    EXPECT_EQ(Step(CarIndex, 0)->row.CHARGED, 0);
    EXPECT_EQ(Step(CarIndex, 0)->row.SPENTF, 0);

    // Nine day steps must give three announcements; other statuses with the code -1 are told apart
    // by their text.
    const auto announced = std::count_if(statuses.begin(), statuses.end(), [](const auto &s) {
        return s.first == -1 && s.second.startsWith(QStringLiteral("Loading the data of object:"));
    });
    EXPECT_EQ(announced, 3) << "only each object's first day announces it";

    const QString text = Printed(QStringLiteral("days.pdf"));
    SCOPED_TRACE(text.toStdString());
    for (int index : {TruckIndex, CarIndex, SilentIndex})
        EXPECT_TRUE(text.contains(QStringLiteral("Name: ") + Name(index)));
    // Once for each of the three objects. The period in the title has a two-digit year, so it does
    // not add to the count.
    for (const char *date : {"04.03.2024", "05.03.2024", "06.03.2024"})
        EXPECT_EQ(text.count(QString::fromLatin1(date)), 3) << date;
    EXPECT_TRUE(text.contains(QStringLiteral("04.03.24 00:00:00"))) << "the whole period";

    // Saves a picture of the window when the variable names a file; no expectation depends on it.
    if (const QByteArray shot = qgetenv("KALVISTO_SCREENSHOT"); !shot.isEmpty())
        window->grab().save(QString::fromLocal8Bit(shot));

    // The fleet summary of 5 March alone.
    TChoice fleet = Objects({TruckIndex});
    // The period stays at TChoice's default, 5 March from midnight to 23:59:59, the same day as
    // the truck's line.
    fleet.entry = 1;
    Open(fleet);
    // `truck` is still valid here: the fleet summary's form fills wholeDay and adds nothing to
    // `steps`.
    const TSummaryRow &whole = wholeDay;
    EXPECT_GT(whole.RUN, 5);
    EXPECT_NEAR(truck->row.RUN, whole.RUN, 0.01);
    EXPECT_NEAR(truck->row.CHARGED, whole.CHARGED, 0.5);
    EXPECT_NEAR(truck->row.USED, whole.USED, 0.5);
    EXPECT_NEAR(truck->row.MOTORRUNTIME, whole.MOTORRUNTIME, 1.0 / 1440);
    EXPECT_NEAR(truck->row.FROMLEV, whole.FROMLEV, 0.5);

}

// 5 March built at 16:50 has the hours it has run, built on a later day the
// whole period, each split into moving, standing with the engine on and with it
// off, their shares making a whole; the fleet summary of that day agrees.
TEST_F(SummByDayReport, ADaysTimesAddUpToTheTimeItHasRun) {
    ShowMenu(1100, 760);
    // The first case cuts the day at the clock: 16:50 is 1010 of 1440 minutes, a length of about
    // 0.701. In the second the clock stands at 7 March 00:00, past the period's end, so the length
    // is the full 23:59:59.
    const struct {
        TDateTime builtAt; // local
        double length;
    } cases[] = {{March5 + EncodeTime(16, 50, 0), EncodeTime(16, 50, 0)}, {March5 + 2, DayEnd}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.length);
        // Set before Open, because the forms take the clock while they are being created.
        clock = [&c] { return LocalToUTC(c.builtAt); };
        // Without this, Step would find the 16:50 line of the first pass during the second one, as
        // it returns the first match.
        steps.clear();
        Open(Objects({TruckIndex, CarIndex}));
        ASSERT_EQ(steps.size(), 2u);
        for (const TDayStep &step : steps) {
            SCOPED_TRACE(step.object);
            const TSummaryRow &row = step.row;
            EXPECT_GT(row.MOTORRUNTIME, 0);
            // A second of slack covers rounding; a gap or an overlap between the three states
            // would show as a larger difference.
            EXPECT_NEAR(row.MOTORRUNTIME + row.MOTORONTIMESTAY + row.MOTOROFFTIMESTAY, c.length, OneSecond);
            EXPECT_NEAR(row.MOVETIME_PROC + row.ONTIME_PROC + row.OFFTIME_PROC, 100, 1e-6);
        }
        TChoice fleet = Objects({TruckIndex});
        fleet.entry = 1;
        Open(fleet);
        EXPECT_NEAR(wholeDay.MOTORRUNTIME + wholeDay.MOTORONTIMESTAY + wholeDay.MOTOROFFTIMESTAY, c.length, OneSecond);
        EXPECT_NEAR(wholeDay.MOTOROFFTIMESTAY, Step(TruckIndex, 0)->row.MOTOROFFTIMESTAY, OneSecond);
    }
}

TEST_F(SummByDayReport, AStopWhileADayLoadsEndsTheReportWithTheRowsBeforeIt) {
    ShowMenu(1100, 760);
    bool stopped = false;
    OnStatus = [&](int code) {
        // The stop is asked for once, from inside the status call made while the truck's 5 March
        // is loading, so it arrives in the middle of a day and not between two.
        if (code >= 0 && !stopped && statuses.last().second.contains(Name(TruckIndex)) &&
            statuses.last().second.contains(QStringLiteral("05.03.24"))) {
            stopped = true;
            Form().StopGeneration();
        }
    };
    Open(ThreeDays({TruckIndex}));
    ASSERT_TRUE(stopped);
    // The wrapper records the stopped day too, since its step does return; 6 March is not begun.
    // The printed text below shows that only 4 March became a row.
    ASSERT_EQ(steps.size(), 2u) << "4 March, then the stopped 5 March";
    const QString text = Printed(QStringLiteral("stopped.pdf"));
    EXPECT_TRUE(text.contains(QStringLiteral("04.03.2024"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("05.03.2024"))) << "the stopped day has no row";
    EXPECT_FALSE(text.contains(QStringLiteral("06.03.2024")));
}

// The registrations straight from the stand-in: both bounds excluded, the
// identifier bound as a 64-bit integer.
TEST_F(SummByDayReport, RegistrationsOfADayComeFromTheServer) {
    QStringList statements;
    session.OnStatement = [&statements](const QString &sql) { statements << sql; };
    TDriverRegistrationQuery query(&session);
    // This is 2^53 + 1, the first whole number a double cannot hold: it would round to
    // 9007199254740992, which is above53 - 1, the other object asked for at the end.
    const quint64 above53 = 9007199254740993ULL;
    const TDriverRegistrations rows = query.Load(above53, March5, March5 + 1);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].OBJ_ID, above53);
    EXPECT_EQ(rows[0].ELEM_ID, 101);
    EXPECT_EQ(rows[0].SOURCE_ID, 8);
    EXPECT_FALSE(query.ReadTransaction.Active()) << "ended with the read";
    EXPECT_TRUE(statements.join(u'\n').contains(QStringLiteral("OBJ_ID=:OBJ_ID")));
    EXPECT_EQ(query.LoadQuery.ParamByName(QStringLiteral("OBJ_ID")).AsInt64(), qint64(above53));

    // The row's own time serves as each bound in turn. The row must drop out both times, so a
    // registration exactly on a bound belongs to neither side.
    const TDateTime at = rows[0].OBJ_TIME;
    EXPECT_TRUE(query.Load(above53, at, March5 + 1).empty()) << "at the day start";
    EXPECT_TRUE(query.Load(above53, March5, at).empty()) << "at the day end";
    EXPECT_TRUE(query.Load(above53 - 1, March5, March5 + 1).empty()) << "another object";
}

} // namespace
