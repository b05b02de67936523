// The workload report through the report window, over the stand-in database
// with the fixture fleet's day (embedded engine).
// KALVISTO_WORKLOAD_SCREENSHOT=<file.png> saves the window with the preview.

#include "tests/workstation/reports/workload/WorkloadFixture.h"

#include "platform/datetime/FloatFormat.h"
#include "platform/i18n/Translation.h"

#include <QScopeGuard>
#include <QSet>

#include <gtest/gtest.h>

namespace {

using namespace FixtureFleet;
using namespace WorkloadTest;

// Formats with the system's decimal separator, so that expected figures can be compared with the
// printed ones as text.
QString Tenths(double value) { return FormatFloat(QStringLiteral("0.0"), value, SystemDecimalSeparator()); }

class WorkloadReport : public TWorkloadFixture {};

TEST_F(WorkloadReport, TheFleetsDaysAreRowsDayByDayAndTheTrucksHoursAreItsTrips) {
    Open();
    // Everything is read from the prepared pages, so the checks cover what would be printed and
    // not the computation's own figures.
    const std::vector<TPrintedGroup> printed = Printed(Form().Report);
    ASSERT_EQ(printed.size(), 1u) << messages.Errors.join(u'\n').toStdString();
    const TPrintedGroup &group = printed[0];
    EXPECT_EQ(group.Name, QStringLiteral("Division: Fixture"));
    ASSERT_EQ(group.Rows.size(), 12u);
    double run = 0;
    for (std::size_t i = 0; i < group.Rows.size(); ++i) {
        const QMap<QString, QString> &row = group.Rows[i].Texts;
        SCOPED_TRACE(i);
        EXPECT_EQ(row.value("Memo19"), FormatDateTime(QStringLiteral("dd.mm.yyyy"), Day() - 1 + int(i / 4)));
        // Each row is held against the row of the same place on the first day: row 9 against row 9
        // % 4 = 1.
        EXPECT_EQ(row.value("Memo53"), group.Rows[i % 4].Texts.value("Memo53")) << "each day the same objects";
        double value = 0;
        // A figure that fails to parse stops the test here, before it could slip into the sum as
        // zero.
        ASSERT_TRUE(TryStrToFloat(row.value("Memo4"), SystemDecimalSeparator(), &value));
        run += value;
        // On 5 March only the silent object is sure to be idle. All rows of the other two days go
        // on to the exact comparison.
        if (i / 4 == 1 && row.value("Memo53") != Object(SilentIndex).Name)
            continue;
        // The whole map is compared, so a missing text fails as well as a wrong one. Date and name
        // are taken from the row itself because they were checked above.
        EXPECT_EQ(row, (QMap<QString, QString>{{"Memo18", Tenths(0)},
                                               {"Memo7", "00:00:00"},
                                               {"Memo8", "00:00:00"},
                                               {"Memo9", "24:00:00"},
                                               {"Memo4", Tenths(0)},
                                               {"Memo55", Tenths(100)},
                                               {"Memo56", Tenths(0)},
                                               {"Memo19", row.value("Memo19")},
                                               {"Memo53", row.value("Memo53")}}));
        EXPECT_EQ(group.Rows[i].Green, (std::array<bool, 24>{}));
    }
    // The sum is made of figures already rounded to tenths, so it suits data where few rows have a
    // run: two rows of 0.14 would print 0.1 each and sum to 0.2, while 0.28 prints as 0.3.
    EXPECT_EQ(group.Footer.value("Memo32"), Tenths(run));
    // The number before the first space counts whole days. Four objects on 4 March, four on 6
    // March and the silent one on 5 March make nine.
    EXPECT_GE(group.Footer.value("Memo31").section(u' ', 0, 0).toInt(), 9) << "nine silent days and more";
    EXPECT_EQ(group.Pictures, 2);

    // The truck's 5 March: its times are its loading-report day, its green
    // hours the local hours of its trips.
    const auto truckRow = std::find_if(group.Rows.begin() + 4, group.Rows.begin() + 8, [](const TPrintedRow &row) {
        return row.Texts.value("Memo53") == Object(TruckIndex).Name;
    });
    ASSERT_NE(truckRow, group.Rows.begin() + 8);
    const TPrintedRow &truck = *truckRow;
    const TSMovePoint record = map.Objects.at(Object(TruckIndex).Id);
    TTrackPointSet points = TruckDay();
    // Day() + 5 is 10 March, the same today as the form's fixed clock.
    const TLoadingResult loading = ComputeLoading(points, &record, LocalToUTC(Day()),
                                                  LocalToUTC(Day() + 1) - 1.0 / MSecsPerDay, Day() + 5, false);
    ASSERT_EQ(loading.Days.size(), 1u);
    EXPECT_EQ(truck.Texts.value("Memo7"), HoursClockText(loading.Days[0].MOVETIME));
    EXPECT_EQ(truck.Texts.value("Memo8"), HoursClockText(loading.Days[0].STAYONTIME));
    EXPECT_EQ(truck.Texts.value("Memo9"), HoursClockText(loading.Days[0].STAYOFFTIME));
    EXPECT_EQ(truck.Texts.value("Memo4"), Tenths(loading.Days[0].MOVER2));
    // Loaded afresh, so the trips start from points that the loading computation has not been
    // given.
    points = TruckDay();
    std::array<bool, 24> tripHours{};
    for (const TTripRow &trip :
         BuildStandardRows(points, &record, LocalToUTC(Day()), LocalToUTC(Day() + 1), false).Rows)
        if (trip.PTYPE == ptTrip)
            for (int h = int((UTCToLocal(trip.BEGINTIME) - Day()) * 24);
                 h <= int((UTCToLocal(trip.ENDTIME) - Day()) * 24); ++h)
                tripHours[std::size_t(h)] = true;
    // Two empty sets of hours would also be equal, so the trips have to mark something first.
    EXPECT_NE(tripHours, (std::array<bool, 24>{}));
    EXPECT_EQ(truck.Green, tripHours);
    EXPECT_TRUE(messages.Errors.isEmpty()) << messages.Errors.join(u'\n').toStdString();

    const QString screenshot = qEnvironmentVariable("KALVISTO_WORKLOAD_SCREENSHOT");
    if (!screenshot.isEmpty()) {
        window->show();
        window->grab().save(screenshot);
    }
}

TEST_F(WorkloadReport, PrintsTheRowsTheFooterAndTheTwoPicturesOnLandscapePages) {
    Open({TruckIndex, SilentIndex});
    TLoadingForm2 &form = Form();
    const std::vector<TPrintedGroup> printed = Printed(form.Report);
    ASSERT_EQ(printed.size(), 1u);
    const QString pdf = PrintToPdf(form.PrintDesk, QStringLiteral("printed.pdf"));
    const QString text = ToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    EXPECT_TRUE(text.contains(QStringLiteral("Fleet workload report"))) << text.toStdString();
    // Two objects give two rows for 5 March. The period runs from 4 to 6 March, so its own bounds
    // don't add to the count.
    EXPECT_EQ(text.count(QStringLiteral("05.03.2024")), 2) << text.toStdString();
    for (const QString &total : printed[0].Footer)
        EXPECT_TRUE(text.contains(total)) << total.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("24:00:00")));
    // pdfimages -list prints two heading lines before the images, which mid(2) drops.
    const QStringList images =
        ToolOutput(QStringLiteral("pdfimages"), {QStringLiteral("-list"), pdf}).split(u'\n', Qt::SkipEmptyParts).mid(2);
    EXPECT_EQ(images.size(), 2) << images.join(u'\n').toStdString();
    const QString info = ToolOutput(QStringLiteral("pdfinfo"), {pdf});
    // 842 by 595 points is A4 laid on its side.
    EXPECT_TRUE(info.contains(QRegularExpression(QStringLiteral("Page size:\\s+842 x 595")))) << info.toStdString();
}

// Every page's header tells the time the build began, however long the
// pages took and whenever they are printed.
TEST_F(WorkloadReport, EveryPageTellsTheTimeTheBuildBegan) {
    // Registered again over SetUp's creator. The clock moves a minute at every call: the first
    // gives 00:01:00, the second 00:02:00, so a page that asked for the time by itself would show
    // a later stamp.
    window->Factory.Register(10, Creator<TLoadingForm2>([](TLoadingForm2 &form) {
        form.NowLocal = [clock = EncodeDate(2024, 3, 10)]() mutable { return clock += OneMinute; };
    }));
    // 4 to 25 March is asked for, to fill more than one page.
    Open({0, 1, 2, 3}, {}, Day() + 20);
    const QString pdf = PrintToPdf(Form().PrintDesk, QStringLiteral("pages.pdf"));
    const QString text = ToolOutput(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), pdf, QStringLiteral("-")});
    // The two-digit year followed by a space keeps out the row dates, which are printed as
    // 10.03.2024.
    const QRegularExpression stamp(QStringLiteral("10\\.03\\.24 \\d\\d:\\d\\d:\\d\\d"));
    QStringList stamps;
    for (auto match = stamp.globalMatch(text); match.hasNext();)
        stamps << match.next().captured();
    const QString info = ToolOutput(QStringLiteral("pdfinfo"), {pdf});
    const int pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info).captured(1).toInt();
    // With a single page the test would prove nothing about the later ones.
    ASSERT_GE(pages, 2) << info.toStdString();
    // One stamp per page, so a page without its time fails here, before the times themselves are
    // compared.
    EXPECT_EQ(stamps.size(), pages) << text.toStdString();
    EXPECT_EQ(stamps.count(QStringLiteral("10.03.24 00:01:00")), stamps.size()) << stamps.join(u' ').toStdString();
}

// The English program's report: the caption over the 24 hour cells, as
// every text of the pages, reads in English.
TEST_F(WorkloadReport, TheEnglishReportHasNoRussianCaption) {
    const auto english = qScopeGuard([] { Translation::SetLanguage(QStringLiteral("en")); });
    ASSERT_TRUE(Translation::SetLanguage(QStringLiteral("en")));
    Open({TruckIndex});
    const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    QSet<QString> names; // the fixture's objects have Russian names
    for (const FleetObject &object : FixtureTrack::Model().Catalogue().Objects)
        names << object.Name;
    QStringList russian, hours;
    for (const TPreparedPage &page : Form().Report.Prepared().Pages)
        for (const TReportView &view : page.Views) {
            const QString text = FrViewMemoText(view.Memo).trimmed();
            // An object's name is let through only as the whole text of a view; a Russian caption
            // with a name inside it is still reported.
            if (text.contains(cyrillic) && !names.contains(text))
                russian << view.Name + QStringLiteral(": ") + text;
            if (view.Name == QLatin1String("Memo5"))
                hours << text;
        }
    EXPECT_TRUE(russian.isEmpty()) << russian.join(u'\n').toStdString();
    // Stops before first(), which must not be called on an empty list.
    ASSERT_FALSE(hours.isEmpty());
    EXPECT_EQ(hours.first(), QStringLiteral("Time, hours"));
}

TEST_F(WorkloadReport, StopEndsAfterTheCurrentRowWithTheRowsSoFar) {
    // Set before Open, because the build runs inside it. The stop is asked for from within the
    // status call, while the first row is being worked on; that row is still finished and the
    // group still gets its footer.
    OnStatus = [this](int code) {
        if (code == 2)
            window->StopRunningBuild();
    };
    Open();
    const std::vector<TPrintedGroup> printed = Printed(Form().Report);
    ASSERT_EQ(printed.size(), 1u);
    ASSERT_EQ(printed[0].Rows.size(), 1u);
    EXPECT_EQ(printed[0].Rows[0].Texts.value("Memo19"), QStringLiteral("04.03.2024"));
    EXPECT_FALSE(printed[0].Footer.isEmpty());
}

} // namespace
