/*
 * Checks how named report variables turn a summary row and its sources into the values a report
 * prints. A fixture wires one TSummaryVariables to a row, a period, an object record, a clock and
 * a recorded odometer lookup; each test changes these and asks for names again, since answers are
 * worked out at the moment of asking. Times go in as UTC and come out in Moscow time, and
 * durations go in as fractions of a day. The derived fixture runs the same sources through the
 * vocabulary of the summary by days, which drops some names and answers others in its own way.
 */
#include "workstation/reports/fleetsummary/SummaryValues.h"

#include "tests/workstation/core/ScopedLocalZone.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

class SummaryValuesTest : public ::testing::Test {
protected:
    // The lambdas capture the fixture and read its members when called, so a test can change
    // hasRecord or odometer after construction and the next answer follows.
    SummaryValuesTest() {
        variables.Sources.Values = &values;
        variables.Sources.DecimalSeparator = u'.';
        variables.Sources.ObjectId = 77;
        variables.Sources.PeriodStart = EncodeDate(2024, 3, 4) + 21 * OneHour; // 5 March 00:00 in Moscow
        // 20:59 UTC is 23:59 in Moscow, so the period covers one local day up to its last minute.
        variables.Sources.PeriodEnd = EncodeDate(2024, 3, 5) + 20 * OneHour + 59 * OneMinute;
        variables.Sources.GroupName = [] { return QStringLiteral("Depot, north"); };
        variables.Sources.ObjectName = [] { return QStringLiteral("Truck 1"); };
        variables.Sources.ObjectRecord = [this] { return hasRecord ? &record : nullptr; };
        variables.Sources.FirmName = QStringLiteral("Haulage Ltd");
        // Each question is noted before it is answered, which lets tests check how often the
        // lookup was used and with which date.
        variables.Sources.Odometer = [this](quint64 objectId, TDateTime date) {
            asked.emplace_back(objectId, date);
            return odometer;
        };
        // The clock gives local time, unlike the period bounds: 09:05:07 appears in REPTIME
        // without the three-hour shift.
        variables.Sources.Clock = [] { return EncodeDate(2024, 3, 6) + EncodeTime(9, 5, 7); };
        record.Description = QStringLiteral("Volvo FH");
        record.RegNum = QStringLiteral("A123BC");
    }

    // Starts from an unset value on each call. GetValue leaves the value alone for a name it does
    // not know, so IsUnset on the result means the name was not answered.
    TReportValue Get(const QString &name) const {
        TReportValue value;
        variables.GetValue(name, value);
        return value;
    }
    QString Text(const QString &name) const { return Get(name).AsText(); }
    TSummaryRow &Row() { return values.ResultSet; }

    // Declared first, so the Moscow zone is in force before the other members are built and is
    // given up only after they are gone.
    TScopedLocalZone zone{QTimeZone(QByteArrayLiteral("Europe/Moscow"))};
    TSummaryValues values;
    // Sources.Values points at the values member above, which is declared earlier and therefore
    // outlives this one.
    TSummaryVariables variables{TSummaryVariables::FleetSummary()};
    TSMovePoint record;
    bool hasRecord = true;
    // An empty optional plays the failed lookup; a held number is the counter at the start of the
    // month.
    std::optional<qint64> odometer = 48210;
    std::vector<std::pair<quint64, TDateTime>> asked;
};

// The checks at the front, at index 29 and at the back pin the order as well as the count, so a
// name inserted early shows up even if another was removed.
TEST_F(SummaryValuesTest, AnswersTheSeventyEightNamesExactlyAndNothingElse) {
    const TSummaryVariables::TVocabulary names = TSummaryVariables::FleetSummary();
    ASSERT_EQ(names.size(), 78u);
    EXPECT_EQ(names.front().Name, QStringLiteral("REPORTNAME"));
    EXPECT_EQ(names[29].Name, QStringLiteral("SPENT"));
    EXPECT_EQ(names.back().Name, QStringLiteral("FIRMNAME"));
    for (const auto &variable : names)
        EXPECT_FALSE(Get(variable.Name).IsUnset()) << variable.Name.toStdString();
    // Names match exactly: other case, a trailing space, a made-up name and an empty name each
    // leave the caller's value untouched.
    for (const char *unknown : {"spent", "Spent", "SPENT ", "NAME2", ""}) {
        TReportValue value = TReportValue::Text(QStringLiteral("as passed"));
        variables.GetValue(QString::fromLatin1(unknown), value);
        EXPECT_EQ(value, TReportValue::Text(QStringLiteral("as passed"))) << unknown;
    }
}

TEST_F(SummaryValuesTest, LabelsTextsAndPeriod) {
    EXPECT_EQ(Text("REPORTNAME"), QStringLiteral("Fleet summary report"));
    EXPECT_EQ(Text("L_MOV_TIME_H"), QStringLiteral("h.\\m."));
    for (const char *percent : {"L_MOV_TIME_%", "L_PARK_TIME_%", "L_PARK_ON_TIME_%"})
        EXPECT_EQ(Text(percent), QStringLiteral("%"));
    // The report time, the period bounds and the move times share one pattern with a two-digit
    // year.
    EXPECT_EQ(Text("REPTIME"), QStringLiteral("06.03.24 09:05:07"));
    EXPECT_EQ(Text("PERIOD_BEGIN"), QStringLiteral("05.03.24 00:00:00"));
    EXPECT_EQ(Text("PERIOD_END"), QStringLiteral("05.03.24 23:59:00"));
    EXPECT_EQ(Text("GROUPNAME"), QStringLiteral("Depot, north"));
    EXPECT_EQ(Text("NAME"), QStringLiteral("Truck 1"));
    EXPECT_EQ(Text("DESCRIPTION"), QStringLiteral("Volvo FH"));
    EXPECT_EQ(Text("REGNUM"), QStringLiteral("A123BC"));
    EXPECT_EQ(Text("FIRMNAME"), QStringLiteral("Haulage Ltd"));
    // The _F name hands out the number itself, while the plain name is text rounded to one
    // decimal: 31.25 becomes 31.3.
    Row().NORM = 31.25;
    EXPECT_EQ(Get("SPENT_NORM_F"), TReportValue::Float(31.25));
    EXPECT_EQ(Text("SPENT_NORM"), QStringLiteral("31.3"));

    // Without a record the texts fall back to a dash, and the norm becomes an integer 0 although
    // NORM in the row is still 31.25.
    hasRecord = false; // an object the map does not hold
    EXPECT_EQ(Text("DESCRIPTION"), QStringLiteral("-"));
    EXPECT_EQ(Text("REGNUM"), QStringLiteral("-"));
    EXPECT_EQ(Get("SPENT_NORM_F"), TReportValue::Integer(0));
}

TEST_F(SummaryValuesTest, FuelFiguresFollowTheMeasurementKind) {
    Row() = {};
    Row().FROMLEV = 80.4;
    Row().TOLEV = 120.6;
    Row().CHARGED = 150;
    Row().SPENTF = 59.96;
    Row().USED = 49.75;
    Row().USEDONSTAY = 3.24;
    Row().USEDONRUN = 46.51;
    Row().USED2 = 14.6;
    Row().USED_BY_NORM = 40.5;
    Row().FUELVOL = 300;
    struct Case {
        qint16 ftype;
        const char *init, *final, *fueled, *wasted, *park, *spent, *moving;
    };
    // Kind 0 shows dashes throughout. Kind 1 rounds levels and refuelling to whole numbers and
    // consumption to one decimal: 80.4 to 80, 120.6 to 121, 49.75 to 49.8. Kind 2 has no final
    // level and appends USED2 as a whole number after a backslash, 14.6 giving \15. Kind 3 has
    // only USED2, so 14.6 stands in all three consumption columns.
    const Case cases[] = {
        {0, "-", "-", "-", "-", "-", "-", "-"},
        {1, "80", "121", "150", "60.0", "3.2", "49.8", "46.5"},
        {2, "80", "-", "150", "60.0", "3.2\\15", "49.8\\15", "46.5\\15"},
        {3, "-", "-", "-", "-", "14.6", "14.6", "14.6"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.ftype);
        Row().FTYPE = c.ftype;
        EXPECT_EQ(Text("INITVOLUME"), QString::fromLatin1(c.init));
        EXPECT_EQ(Text("FINALVOLUME"), QString::fromLatin1(c.final));
        EXPECT_EQ(Text("FUELED"), QString::fromLatin1(c.fueled));
        EXPECT_EQ(Text("WASTED"), QString::fromLatin1(c.wasted));
        EXPECT_EQ(Text("PARK_SPENT"), QString::fromLatin1(c.park));
        EXPECT_EQ(Text("SPENT"), QString::fromLatin1(c.spent));
        EXPECT_EQ(Text("MOV_SPENT"), QString::fromLatin1(c.moving));
        // The numbers stand whatever the kind.
        EXPECT_EQ(Text("VOLUME"), QStringLiteral("300"));
        // The _F names skip both the kind and the rounding: SPENT_F stays 49.75 even where SPENT
        // shows a dash, and 40.5 is 41 only as text.
        EXPECT_EQ(Get("SPENT_F"), TReportValue::Float(49.75));
        EXPECT_EQ(Text("NORM_SPENT"), QStringLiteral("41"));
        EXPECT_EQ(Get("NORM_SPENT_F"), TReportValue::Float(40.5));
    }
    Row().FTYPE = 1;
    // 12.25 is exact in binary, so this is a true half; rounding halves to even would give 12.2
    // instead.
    Row().USEDONSTAY = 12.25; // halves away from zero
    EXPECT_EQ(Text("PARK_SPENT"), QStringLiteral("12.3"));
    // The separator is read at each answer, so changing it needs no new TSummaryVariables.
    variables.Sources.DecimalSeparator = u',';
    EXPECT_EQ(Text("PARK_SPENT"), QStringLiteral("12,3"));
}

TEST_F(SummaryValuesTest, ConsumptionPer100KmNeedsMoreThanFiveKmAndAMeasurement) {
    Row().USED = 1.0;
    Row().RASH_ON100 = 17.25;
    struct Case {
        qint16 ftype;
        double run;
        const char *motion, *total;
    };
    // The limit is strict: exactly 5 km still gives dashes. The motion figure is RASH_ON100
    // rounded, 17.25 to 17.3. The total is worked out from USED and RUN: 1.0 * 100 / 5.01 = 19.96,
    // shown as 20.0, and over 10 km it is 10.0. Kind 0 gives dashes however long the run.
    const Case cases[] = {
        {1, 5.0, "-", "-"},
        {1, 5.01, "17.3", "20.0"},
        {0, 50, "-", "-"},
        {3, 10, "17.3", "10.0"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.run);
        Row().FTYPE = c.ftype;
        Row().RUN = c.run;
        EXPECT_EQ(Text("EXP_ON_100"), QString::fromLatin1(c.motion));
        EXPECT_EQ(Text("EXPTOT_ON_100"), QString::fromLatin1(c.total));
    }
}

TEST_F(SummaryValuesTest, TimesAndShares) {
    // Durations are in days, and the hours are not wrapped at 24: 1.5 days is 36 hours. Minutes
    // are cut, not rounded, and carry no leading zero: 0.999 days is 23 h 58.56 min, shown as
    // 23\58.
    Row().MOTORRUNTIME = 1.5;
    Row().MOTORONTIMESTAY = 0.999;
    Row().MOTOROFFTIMESTAY = 1 + (2 * 60 + 5) * OneMinute + 50 * OneSecond;
    Row().MOVETIME_PROC = 42.25;
    Row().ONTIME_PROC = 30.5;
    Row().OFFTIME_PROC = 27.25;
    EXPECT_EQ(Text("MOV_TIME_H"), QStringLiteral("36\\0"));
    EXPECT_EQ(Text("PARK_ON_TIME_H"), QStringLiteral("23\\58"));
    EXPECT_EQ(Text("PARK_TIME_H"), QStringLiteral("26\\5"));
    // The two parked times are added before the seconds are cut: 23:58:33 and 26:05:50 make
    // 50:04:23, so 50\4. Adding the two printed figures would give 50\3.
    EXPECT_EQ(Text("PARK_TIME_TOT"), QStringLiteral("50\\4"));
    EXPECT_EQ(Text("MOV_TIME_%"), QStringLiteral("42.3"));
    // The total share adds the engine-on and engine-off shares first: 30.5 + 27.25 = 57.75, shown
    // as 57.8.
    EXPECT_EQ(Text("PARK_TIME_TOT%"), QStringLiteral("57.8"));

    // Move times that were not set show a dash here; the summary by days shows an empty text in
    // the same case.
    EXPECT_EQ(Text("BEGINMOVE"), QStringLiteral("-"));
    EXPECT_EQ(Text("ENDMOVE"), QStringLiteral("-"));
    // 04:01:02 UTC is printed as 07:01:02, the Moscow time.
    values.FirstMoveTime = EncodeDate(2024, 3, 5) + EncodeTime(4, 1, 2);
    values.LastMoveTime = EncodeDate(2024, 3, 5) + EncodeTime(8, 30, 0);
    EXPECT_EQ(Text("BEGINMOVE"), QStringLiteral("05.03.24 07:01:02"));
    EXPECT_EQ(Text("ENDMOVE"), QStringLiteral("05.03.24 11:30:00"));

    values.MaxSpeed = 87.5f;
    // Engine and unit times are days shown as hours: 0.25 gives 6.0 and 0.125 gives 3.0. The
    // second unit's time is left unset and reads 0.0.
    values.EngineOnTime = 0.25;
    values.FuelPerEngineHour = 2.45;
    values.Unit1Time = 0.125;
    EXPECT_EQ(Text("MAXVEL"), QStringLiteral("88"));
    EXPECT_EQ(Text("WORKTIME0"), QStringLiteral("6.0"));
    EXPECT_EQ(Text("EXP_ON_MH"), QStringLiteral("2.5"));
    EXPECT_EQ(Text("WORKTIME1"), QStringLiteral("3.0"));
    EXPECT_EQ(Text("WORKTIME2"), QStringLiteral("0.0"));
}

TEST_F(SummaryValuesTest, OdometerOnlyForAPeriodFromTheFirstOfAMonthAskedPerName) {
    Row().RUN = 123.6;
    // The fixture's period starts on 5 March local time, so both names give an empty text and the
    // lookup is not called at all.
    EXPECT_EQ(Text("ODO_BEGIN"), QString());
    EXPECT_EQ(Text("ODO_END"), QString());
    EXPECT_TRUE(asked.empty());

    const TDateTime marchFirst = EncodeDate(2024, 3, 1);
    variables.Sources.PeriodStart = marchFirst - 3 * OneHour; // 1 March 00:00 local
    EXPECT_EQ(Text("ODO_BEGIN"), QStringLiteral("48210"));
    EXPECT_EQ(Text("ODO_END"), QStringLiteral("48334"));
    // Two names, two questions: the counter is not kept between ODO_BEGIN and ODO_END.
    ASSERT_EQ(asked.size(), 2u);
    EXPECT_EQ(asked[0], std::make_pair(quint64(77), marchFirst)); // the local start
    EXPECT_EQ(asked[1], asked[0]);

    // A failed lookup counts as 0 and not as an empty text, so the end value is the rounded run
    // alone.
    odometer = std::nullopt; // the lookup failed
    EXPECT_EQ(Text("ODO_BEGIN"), QStringLiteral("0"));
    EXPECT_EQ(Text("ODO_END"), QStringLiteral("124"));
}

TEST_F(SummaryValuesTest, VocabulariesAreMadeFromTheFleetSummarys) {
    // Without drops the listed names, Answering swaps the getter of one name, and push_back adds a
    // duplicate NAME at the end to show which of two equal names answers.
    TSummaryVariables::TVocabulary names = TSummaryVariables::Without(
        TSummaryVariables::FleetSummary(), {QStringLiteral("ODO_BEGIN"), QStringLiteral("SPENT_F")});
    names = TSummaryVariables::Answering(std::move(names), QStringLiteral("L_MAXVEL"),
                                         TSummaryVariables::Constant(QStringLiteral("Maximal")));
    names.push_back({QStringLiteral("NAME"), TSummaryVariables::Constant(QStringLiteral("second"))});
    TSummaryVariables changed(std::move(names));
    // A vocabulary carries no sources, so a new TSummaryVariables has to be given them before it
    // is asked.
    changed.Sources = variables.Sources;
    TReportValue value;
    changed.GetValue(QStringLiteral("ODO_BEGIN"), value);
    EXPECT_TRUE(value.IsUnset());
    changed.GetValue(QStringLiteral("L_MAXVEL"), value);
    EXPECT_EQ(value.AsText(), QStringLiteral("Maximal"));
    changed.GetValue(QStringLiteral("NAME"), value); // the first equal name wins
    EXPECT_EQ(value.AsText(), QStringLiteral("Truck 1"));
}

} // namespace

namespace {

// The summary by days: the same sources over one day of the period.
class SummaryByDaysValuesTest : public SummaryValuesTest {
protected:
    // Assigning a new TSummaryVariables replaces its Sources too, so they are saved first and put
    // back. The base class lambdas stay valid because they point at this same fixture object.
    SummaryByDaysValuesTest() {
        const TSummarySources sources = variables.Sources;
        variables = TSummaryVariables(TSummaryVariables::SummaryByDays());
        variables.Sources = sources;
        // The day is a whole date number without a time part, and DAY prints it as 05.03.2024.
        variables.Sources.DayNumber = int(EncodeDate(2024, 3, 5));
    }
};

TEST_F(SummaryByDaysValuesTest, AnswersTheSeventyFourNamesInTheirOrder) {
    const TSummaryVariables::TVocabulary names = TSummaryVariables::SummaryByDays();
    QStringList order;
    for (const auto &variable : names)
        order << variable.Name;
    const QStringList expected = QStringLiteral(
        "REPORTNAME REPTIME L_PERIOD_BEGIN PERIOD_BEGIN L_PERIOD_END PERIOD_END L_GROUPNAME GROUPNAME SPENT_NORM "
        "L_SPENT_NORM DESCRIPTION REGNUM L_NAME NAME L_VOLUME VOLUME L_INITVOLUME INITVOLUME L_FINALVOLUME "
        "FINALVOLUME L_FUELED FUELED L_SPENT L_PARK_SPENT PARK_SPENT SPENT L_MOV_SPENT MOV_SPENT L_NORM_SPENT "
        "NORM_SPENT L_EXP_ON_100 EXP_ON_100 L_WASTED WASTED L_MOV_TIME L_MOV_TIME_H MOV_TIME_H L_MOV_TIME_% "
        "MOV_TIME_% L_PARK_TIME L_PARK_TIME_H PARK_TIME_H L_PARK_TIME_% PARK_TIME_% L_PARK_ON_TIME L_PARK_ON_TIME_H "
        "PARK_ON_TIME_H L_PARK_ON_TIME_% PARK_ON_TIME_% L_MILEAGE MILEAGE L_VEL L_AVERVEL AVERVEL L_MAXVEL MAXVEL "
        "L_BEGINMOVE BEGINMOVE L_ENDMOVE ENDMOVE L_WORKTIME0 WORKTIME0 WORKTIME0F L_EXP_ON_MH EXP_ON_MH L_WORKTIME1 "
        "WORKTIME1 L_WORKTIME2 WORKTIME2 L_FIRMNAME FIRMNAME L_DAY DAY DRIVERS")
                                     .split(u' ');
    // Checks the list above itself, so a name lost while editing it is reported as such and not as
    // a difference in order.
    ASSERT_EQ(expected.size(), 74);
    EXPECT_EQ(order, expected);
    for (const auto &variable : names)
        EXPECT_FALSE(Get(variable.Name).IsUnset()) << variable.Name.toStdString();
}

TEST_F(SummaryByDaysValuesTest, TheDroppedNamesLeaveTheValueAsPassed) {
    // A dropped name behaves like an unknown one: the caller's value comes back as it was.
    for (const char *dropped : {"L_ODO_BEGIN", "L_ODO_END", "ODO_BEGIN", "ODO_END", "SPENT_F", "L_NORM_SPENT2",
                                "NORM_SPENT_F", "EXPTOT_ON_100", "PARK_TIME_TOT", "PARK_TIME_TOT%", "SPENT_NORM_F"}) {
        TReportValue value = TReportValue::Text(QStringLiteral("[as passed]"));
        variables.GetValue(QString::fromLatin1(dropped), value);
        EXPECT_EQ(value, TReportValue::Text(QStringLiteral("[as passed]"))) << dropped;
    }
    EXPECT_TRUE(asked.empty()) << "no odometer query";
}

TEST_F(SummaryByDaysValuesTest, TheDaysOwnAnswers) {
    EXPECT_EQ(Text("DAY"), QStringLiteral("05.03.2024"));
    EXPECT_EQ(Text("L_DAY"), QStringLiteral("Date"));
    EXPECT_EQ(Text("L_MAXVEL"), QStringLiteral("Maximal"));
    EXPECT_EQ(Text("L_VEL"), QStringLiteral("Speed"));
    EXPECT_EQ(Text("L_AVERVEL"), QStringLiteral("Average"));
    EXPECT_EQ(Text("BEGINMOVE"), QString()) << "no motion";
    EXPECT_EQ(Text("ENDMOVE"), QString());
    // Each row covers one day, so only the time is printed, still turned into Moscow time:
    // 05:05:10 UTC becomes 08:05:10.
    values.FirstMoveTime = EncodeDate(2024, 3, 5) + EncodeTime(5, 5, 10); // 08:05:10 in Moscow
    values.LastMoveTime = EncodeDate(2024, 3, 5) + EncodeTime(14, 40, 0);
    EXPECT_EQ(Text("BEGINMOVE"), QStringLiteral("08:05:10"));
    EXPECT_EQ(Text("ENDMOVE"), QStringLiteral("17:40:00"));
    values.AverageSpeed = 41.6f;
    EXPECT_EQ(Text("AVERVEL"), QStringLiteral("42"));
    const struct {
        double days;
        // A full day must read 24:00:00. Formatting 1.0 as a time of day would wrap it to
        // 00:00:00.
        const char *hours, *clock;
    } engine[] = {{0.25, "6.0", "06:00:00"}, {0.75, "18.0", "18:00:00"}, {1.0, "24.0", "24:00:00"}};
    for (const auto &e : engine) {
        values.EngineOnTime = e.days;
        EXPECT_EQ(Text("WORKTIME0"), QString::fromLatin1(e.hours));
        EXPECT_EQ(Text("WORKTIME0F"), QString::fromLatin1(e.clock));
    }
    // The drivers' text goes through as it is, with its leading spaces and line end.
    variables.Sources.DriversText = QStringLiteral("  01:30:00;\n");
    EXPECT_EQ(Text("DRIVERS"), QStringLiteral("  01:30:00;\n"));
    EXPECT_EQ(Text("PERIOD_BEGIN"), QStringLiteral("05.03.24 00:00:00")) << "the whole period, not the day";
}

} // namespace
