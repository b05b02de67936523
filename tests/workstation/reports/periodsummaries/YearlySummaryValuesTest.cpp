// The yearly summary's variables over tables of rows.

#include "tests/workstation/core/ScopedLocalZone.h"

#include "workstation/core/TimeConversion.h"
#include "workstation/reports/periodsummaries/YearPeriod.h"
#include "workstation/reports/periodsummaries/YearlySummaryValues.h"

#include <gtest/gtest.h>

#include <map>

namespace {

// Drives the vocabulary through GetValue as a template would. The sources hold a pointer to the
// values member, so a test changes Row() or values and the next Text() call sees the change
// without any further setup.
class YearlySummaryValuesTest : public ::testing::Test {
protected:
    // The zone member is declared first and is therefore already in force when this body converts
    // the dates. The year's bounds become 23:00 UTC on 31 December, since Berlin is at UTC+1 in
    // winter.
    YearlySummaryValuesTest() {
        variables.Sources.Values = &values;
        variables.Sources.DecimalSeparator = u'.';
        variables.Sources.ObjectId = 77;
        variables.Sources.PeriodStart = LocalToUTC(EncodeDate(2024, 1, 1));
        variables.Sources.PeriodEnd = LocalToUTC(EncodeDate(2025, 1, 1));
        // No object record is supplied, so the texts checked here must come out without one.
        variables.Sources.ObjectRecord = [] { return nullptr; };
        // The odometer as the server's corrections give it: 0 before March.
        variables.Sources.Odometer = [this](quint64 objectId, TDateTime date) -> std::optional<qint64> {
            // Every question is logged, so a test can check which object and which date were asked
            // for as well as the answer.
            asked.emplace_back(objectId, date);
            // Finds the last correction at or before the date: upper_bound gives the first later
            // one, and its predecessor applies. For 1 March that is 48210, for 1 April 49000, and
            // for 1 January there is no predecessor, so the answer is 0.
            const auto at = corrections.upper_bound(date);
            return at == corrections.begin() ? 0 : std::prev(at)->second;
        };
    }
    // Starts from a default value and returns what GetValue makes of it, rendered as text.
    QString Text(const QString &name) const {
        TReportValue value;
        variables.GetValue(name, value);
        return value.AsText();
    }
    // Sets the month as an index from 0 to 11, with its start in UTC and its name. Call it before
    // reading any variable that depends on the month.
    void InMonth(int month) {
        const auto months = YearPeriod::Months(2024);
        variables.Sources.MonthStart = months[std::size_t(month)].From;
        variables.Sources.MonthName = YearPeriod::MonthName(month);
    }
    // Gives a reference into values, so assignments through it reach the variables directly.
    TSummaryRow &Row() { return values.ResultSet; }

    // Kept as the first member: it is built before the other members and destroyed after them, so
    // the Berlin zone covers their whole life.
    TScopedLocalZone zone{QTimeZone(QByteArrayLiteral("Europe/Berlin"))};
    TSummaryValues values;
    TSummaryVariables variables{YearlySummaryVocabulary()};
    // The keys are local dates, because the odometer is asked in local time.
    std::map<TDateTime, qint64> corrections{{EncodeDate(2024, 3, 1), 48210}, {EncodeDate(2024, 3, 10), 49000}};
    std::vector<std::pair<quint64, TDateTime>> asked;
};

} // namespace

// The fleet summary's 78 names with their order, the fixed title and the month's name.
TEST_F(YearlySummaryValuesTest, TheVocabulary) {
    const TSummaryVariables::TVocabulary names = YearlySummaryVocabulary();
    ASSERT_EQ(names.size(), 79u);
    int labels = 0;
    for (const auto &variable : names)
        labels += variable.Name.startsWith(QStringLiteral("L_")) ? 1 : 0;
    EXPECT_EQ(labels, 36);
    EXPECT_EQ(names.back().Name, QStringLiteral("MONTHNAME"));
    EXPECT_EQ(Text("REPORTNAME"), QStringLiteral("Годовой отчет по парку"));
    InMonth(2);
    EXPECT_EQ(Text("MONTHNAME"), QStringLiteral("март"));
    EXPECT_EQ(Text("PERIOD_BEGIN"), QStringLiteral("01.01.24 00:00:00")) << "the year, not the month";
    EXPECT_EQ(Text("PERIOD_END"), QStringLiteral("01.01.25 00:00:00"));
    // Prefilled with a marker, because GetValue writes into the value it is given. A name outside
    // the vocabulary must leave the marker alone.
    TReportValue untouched = TReportValue::Text(QStringLiteral("as passed"));
    variables.GetValue(QStringLiteral("MONTH"), untouched);
    EXPECT_EQ(untouched.AsText(), QStringLiteral("as passed"));
}

// The fuel figures by FTYPE, the rates only above 5 km, the durations as
// hours and minutes.
TEST_F(YearlySummaryValuesTest, TheRowsFigures) {
    Row().FROMLEV = 120;
    Row().TOLEV = 80;
    Row().CHARGED = 150;
    Row().SPENTF = 12.5;
    Row().USED = 177.5;
    Row().USED2 = 160;
    Row().RUN = 5;
    Row().RASH_ON100 = 30;
    // Durations are in days: 1 day, 2 hours and 5 minutes make 26 hours and 5 minutes, printed as
    // "26\5". The hours run past 24 and the minutes get no leading zero.
    Row().MOTORRUNTIME = 1 + 2 * OneHour + 5 * OneMinute;
    // FTYPE decides which figures exist. With 1 the fuel used comes from USED, with 3 from USED2
    // alone and with one fixed decimal, and with 2 both are joined by a backslash while the final
    // volume is withheld. With 0 nothing is printed.
    const struct {
        int ftype;
        const char *init, *final, *fueled, *wasted, *spent;
    } cases[] = {
        {0, "-", "-", "-", "-", "-"},
        {1, "120", "80", "150", "12.5", "177.5"},
        {2, "120", "-", "150", "12.5", "177.5\\160"},
        {3, "-", "-", "-", "-", "160.0"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.ftype);
        Row().FTYPE = qint16(c.ftype);
        EXPECT_EQ(Text("INITVOLUME"), QString::fromLatin1(c.init));
        EXPECT_EQ(Text("FINALVOLUME"), QString::fromLatin1(c.final));
        EXPECT_EQ(Text("FUELED"), QString::fromLatin1(c.fueled));
        EXPECT_EQ(Text("WASTED"), QString::fromLatin1(c.wasted));
        EXPECT_EQ(Text("SPENT"), QString::fromLatin1(c.spent));
        EXPECT_EQ(Text("EXP_ON_100"), QStringLiteral("-")) << "exactly 5 km";
        EXPECT_EQ(Text("EXPTOT_ON_100"), QStringLiteral("-"));
    }
    // Just past the threshold the rate appears, while the mileage still rounds to 5. FTYPE is left
    // at 3 by the last case.
    Row().RUN = 5.01;
    EXPECT_EQ(Text("EXP_ON_100"), QStringLiteral("30.0"));
    EXPECT_EQ(Text("MILEAGE"), QStringLiteral("5"));
    EXPECT_EQ(Text("MOV_TIME_H"), QStringLiteral("26\\5"));
}

// Fuel per engine hour only for a month with a fuel measurement and engine
// hours; an empty month prints "-" there as in its other rates.
TEST_F(YearlySummaryValuesTest, FuelPerEngineHourOnlyWhereMeasured) {
    const struct {
        int ftype;
        double engineDays;
        const char *expected;
    } cases[] = {{0, 0, "-"}, {0, 0.25, "-"}, {1, 0, "-"}, {1, 0.25, "2.5"}, {3, 0.25, "2.5"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(testing::Message() << c.ftype << " " << c.engineDays);
        // Assigned in place, so the pointer held by the sources stays valid while nothing carries
        // over from the case before.
        values = TSummaryValues{};
        Row().FTYPE = qint16(c.ftype);
        values.EngineOnTime = c.engineDays;
        // The rate is filled in wherever there are engine hours, even for FTYPE 0. The case with 0
        // and 0.25 days therefore shows that "-" comes from the missing measurement and not from a
        // zero rate.
        values.FuelPerEngineHour = c.engineDays > 0 ? 2.5 : 0;
        EXPECT_EQ(Text("EXP_ON_MH"), QString::fromLatin1(c.expected));
    }
}

// Each month's odometer pair: the correction at the month's local start and
// that plus the month's run.
TEST_F(YearlySummaryValuesTest, EachMonthsOdometer) {
    // January lies before the first correction: 0 + 12.4 rounds to 12. March gives 48210 + 123.6 =
    // 48333.6, printed as 48334. April starts from the correction of 10 March, and without a run
    // its two readings are equal.
    const struct {
        int month;
        double run;
        const char *begin, *end;
    } cases[] = {{0, 12.4, "0", "12"}, {2, 123.6, "48210", "48334"}, {3, 0, "49000", "49000"}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.month);
        InMonth(c.month);
        Row().RUN = c.run;
        // Drops the questions of the case before, so that the count and the first entry below
        // belong to this month.
        asked.clear();
        EXPECT_EQ(Text("ODO_BEGIN"), QString::fromLatin1(c.begin));
        EXPECT_EQ(Text("ODO_END"), QString::fromLatin1(c.end));
        // One question for each variable. The end reading asks again and adds the run, so it does
        // not depend on ODO_BEGIN having been read first.
        ASSERT_EQ(asked.size(), 2u);
        EXPECT_EQ(asked[0].first, 77u);
        // MonthStart is kept in UTC, so it has to be converted before the odometer is asked. For
        // April the UTC start is 22:00 on 31 March, while the question must carry 1 April.
        EXPECT_NEAR(asked[0].second, EncodeDate(2024, c.month + 1, 1), 1e-9) << "asked at the local month start";
    }
}
