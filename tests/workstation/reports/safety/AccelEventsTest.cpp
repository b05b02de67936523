/*
 * Checks how the driving safety report turns its period, limits and scored rows into printed text.
 * The state holds the rows in ascending score, the dataset walks them, and the events object
 * answers the template's names from the state and the dataset's current row. Some tests ask for
 * single values directly, and others prepare the real template and compare the text of each view.
 * Row values need the dataset to stand on a row, and the period needs the local zone set first.
 */
#include "workstation/reports/safety/AccelEvents.h"

#include "platform/report/MemoLayout.h"
#include "platform/report/Report.h"
#include "workstation/core/TimeConversion.h"

#include <QTimeZone>
#include <gtest/gtest.h>

namespace {

// Builds a row whose figures show the formatting at work: 50.04 prints as 50.0, 0.1417 as 0.1 and
// 0.25 as 0.3, while 1.25 days of over-speed make 30 hours. Tests that need other figures change
// the returned row.
TAccelRow Row(const char *name, double score, int accelerations = 3, int brakings = 2) {
    TAccelRow row;
    row.O_GROUP_NAME = QString::fromLatin1(name);
    row.O_SCORE = score;
    row.O_NUM_ACCEL = accelerations;
    row.O_NUM_DEACCEL = brakings;
    row.O_RUN = 50.04;
    row.O_MAX_ACELERATION = 0.1417;
    row.O_MAX_BRAKE = 0.25;
    row.O_OUT_MAXVEL = 80;
    row.O_OVERV_TIME = 1.25;
    return row;
}

// The state is declared first because the dataset and the events object are built over it. Both
// see later changes to it, so tests can add rows after construction.
class AccelEvents : public ::testing::Test {
protected:
    void SetUp() override {
        // The zone is a setting shared by the whole process, which is why TearDown puts the system
        // zone back for the tests that follow.
        SetLocalTimeZone(QTimeZone(QByteArrayLiteral("Europe/Moscow"))); // UTC+3 all year
        // The bounds are in UTC and print three hours later, as 09:00:00 and 23:59:59 on the same
        // day.
        state.PeriodStart = EncodeDate(2024, 3, 5) + EncodeTime(6, 0, 0);
        state.PeriodEnd = EncodeDate(2024, 3, 5) + EncodeTime(20, 59, 59);
        // The acceleration and deceleration limits differ on purpose, so swapping them in the
        // output would fail a test.
        state.Limits = {60, 0.1f, 0.5f};
        events.DecimalSeparator = u'.';
    }
    void TearDown() override { SetLocalTimeZone(QTimeZone::systemTimeZone()); }

    // Prefilled with "unchanged", so the result shows whether the name was answered at all.
    QString Value(const QString &name) {
        TReportValue value = TReportValue::Text(QStringLiteral("unchanged"));
        events.GetValue(name, value);
        return value.Format(QString());
    }

    // The real template prepared over the state's rows: each view's printed text by name, page by page.
    QList<QMap<QString, QString>> Prepare() {
        TReport report;
        report.LoadTemplate(TAccelEvents::TemplateFile());
        // A dataset and an events object of its own over the shared state, independent of the
        // fixture's pair. The callbacks below refer to printing, which must therefore live until
        // PrepareReport returns.
        TAccelRowsDataset rows(state);
        TAccelEvents printing(state, rows);
        printing.DecimalSeparator = u'.';
        report.AddDataset(&rows);
        report.OnGetValue = [&printing](const QString &name, TReportValue &value) { printing.GetValue(name, value); };
        report.OnBeforePrint = [&printing](QStringList &memo, TReportView &view) { printing.BeforePrint(memo, view); };
        report.PrepareReport();
        QList<QMap<QString, QString>> pages;
        for (const TPreparedPage &page : report.Prepared().Pages) {
            // A view printed once per row occurs several times on a page under one name. Its texts
            // are joined with "|" in print order, so "Car|Truck" checks the content and the row
            // order together.
            QMap<QString, QString> &texts = pages.emplace_back();
            for (const TReportView &view : page.Views)
                texts.insert(view.Name, texts.value(view.Name) + (texts.contains(view.Name) ? "|" : "") +
                                            view.Memo.join(u' ').remove(ParagraphEnd).trimmed());
        }
        return pages;
    }

    TAccelState state;
    TAccelRowsDataset dataset{state};
    TAccelEvents events{state, dataset};
};

TEST_F(AccelEvents, ThePeriodAndLimitsPrintInLocalTimeWithTwoDigitYears) {
    EXPECT_EQ(Value("FROMDATE"), "05.03.24 09:00:00");
    EXPECT_EQ(Value("TODATE"), "05.03.24 23:59:59");
    EXPECT_EQ(Value("MAXVELOCITY"), "60");
    EXPECT_EQ(Value("MAXACCELERATION"), "0.1");
    EXPECT_EQ(Value("MAXDECELERATION"), "0.5");
    EXPECT_EQ(Value("SOMETHINGELSE"), "unchanged");
    EXPECT_EQ(Value("ResultSetO_RUN"), "unchanged") << "no row in print";
}

TEST_F(AccelEvents, RowsKeepAscendingScoresAndEqualScoresTheirOrder) {
    // The rows arrive out of order, with three equal scores spread among the others, so an
    // insertion that put an equal score before the earlier ones would show in the names.
    for (const auto &[name, score] : std::vector<std::pair<const char *, double>>{
             {"first 5", 5}, {"zero", 0}, {"second 5", 5}, {"big", 12.5}, {"third 5", 5}})
        state.AddRow(Row(name, score));
    QStringList names;
    for (const TAccelRow &row : state.Rows)
        names << row.O_GROUP_NAME;
    EXPECT_EQ(names, (QStringList{"zero", "first 5", "second 5", "third 5", "big"}));
}

TEST_F(AccelEvents, RowValuesPrintWithOneDecimalAndTheOverSpeedTimeInWholeHours) {
    state.AddRow(Row("Truck", 11.66));
    // Moves to the first row. Until then the ResultSet names are left unanswered, as the test of
    // the period and limits shows.
    dataset.First();
    EXPECT_EQ(Value("ResultSetO_RUN"), "50.0");
    EXPECT_EQ(Value("ResultSetO_MAX_ACELERATION"), "0.1");
    EXPECT_EQ(Value("ResultSetO_MAX_BRAKE"), "0.3");
    EXPECT_EQ(Value("ResultSetO_OUT_MAXVEL"), "20.0") << "the top of 80 km/h is 20 km/h above the limit";
    EXPECT_EQ(Value("ResultSetO_SCORE"), "11.7");
    // 1.25 days print as 30 hours, not as one day and six hours.
    EXPECT_EQ(Value("ResultSetO_OVERV_TIME"), "30:00:00");
    // The dataset is asked with the bare field name. The ResultSet prefix belongs to the names the
    // events object answers.
    EXPECT_EQ(dataset.FieldValue("O_NUM_ACCEL").Format(QString()), "3");
}

TEST_F(AccelEvents, TheTemplatePrintsTheTitleTheLimitsAndOneLinePerRow) {
    state.AddRow(Row("Truck", 11.66));
    TAccelRow car = Row("Car", 0, 0, 0);
    // A top speed of 0 stands for no over-speed. Its excess must print as 0.0, not as -60.
    car.O_OUT_MAXVEL = 0;
    // Added second but printed first, because its score of 0 is the lower one.
    state.AddRow(car);
    const auto pages = Prepare();
    ASSERT_EQ(pages.size(), 1);
    const QMap<QString, QString> &page = pages[0];
    EXPECT_EQ(page.value("Memo22"), "Driving safety report");
    EXPECT_EQ(page.value("Memo25"), "from 05.03.24 09:00:00 to 05.03.24 23:59:59");
    EXPECT_EQ(page.value("Memo26"), "60");
    EXPECT_EQ(page.value("Memo27"), "0.1");
    EXPECT_EQ(page.value("Memo31"), "0.5");
    EXPECT_EQ(page.value("Memo9"), "Accelerations");
    EXPECT_EQ(page.value("Memo15"), "Car|Truck");
    EXPECT_EQ(page.value("Memo16"), "0|3");
    EXPECT_EQ(page.value("Memo17"), "0|2");
    EXPECT_EQ(page.value("Memo21"), "0.0|11.7");
    EXPECT_EQ(page.value("Memo1"), "0.0|20.0") << "the excess over 60 km/h, none without an over-speed";
    // Row() gives both rows the same 1.25 days, so the car shows the time too although its top
    // speed was cleared.
    EXPECT_EQ(page.value("Memo20"), "30:00:00|30:00:00");
    EXPECT_EQ(page.value("Memo23"), "1");
}

TEST_F(AccelEvents, AnEmptyResultPrintsTheTitleTheHeadersAndThePageNumber) {
    const auto pages = Prepare();
    ASSERT_EQ(pages.size(), 1);
    const QMap<QString, QString> &page = pages[0];
    for (const char *name : {"Memo22", "Memo25", "Memo26", "Memo2", "Memo3", "Memo9", "Memo5", "Memo23"})
        EXPECT_TRUE(page.contains(name)) << name;
    EXPECT_FALSE(page.contains("Memo15")) << "no row";
}

} // namespace
