// The yearly fleet summary through the report window, over the stand-in
// database with the fixture fleet's day (embedded engine).

#include "tests/workstation/reports/periodsummaries/SummYearFixture.h"

#include "tests/workstation/core/FixtureFigures.h"

#include "platform/folders/DataFolders.h"
#include "platform/i18n/Translation.h"
#include "workstation/core/ObjectTreeNodes.h"

#include <QDir>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QRegularExpression>
#include <QScopeGuard>

#include <gtest/gtest.h>

namespace {

using namespace SummYearTest;

using SummYearReport = TSummYearFixture;

// The truck's March is the fleet summary's March; its other months are
// zero rows; months after the clock ask the server nothing; each object
// announces itself once; twelve month rows print per object.
TEST_F(SummYearReport, TheFixtureYear) {
    ShowMenu(1100, 760);
    OpenYear({TruckIndex, CarIndex});
    ASSERT_EQ(truck.size(), 12u);
    // Cached hours lie between 5 March and the clock, so an hour asked
    // after the clock would be a request of its own.
    EXPECT_EQ(trackStatements, 2) << "only the uncached hours of 5 March, one request per object, none after the clock";
    EXPECT_EQ(Announced(), 2);
    // March holds the fixture's 5 March as its script has it: the trips,
    // the 150 l fill and the 60 l drain.
    const TFixtureFigures day = FixtureFigures(TruckIndex);
    ASSERT_GT(day.TripKm, 5);
    EXPECT_NEAR(truck[2].RUN, day.TripKm, 0.03 * day.TripKm);
    EXPECT_NEAR(truck[2].MOTORRUNTIME, day.TripDays, 3 * OneMinute);
    EXPECT_NEAR(truck[2].CHARGED, RefuelLitres, 5);
    EXPECT_NEAR(truck[2].SPENTF, DrainLitres, 5);
    for (const auto &[month, row] : truck) {
        if (month == 2)
            continue;
        EXPECT_EQ(row.RUN, 0) << month;
        EXPECT_EQ(row.FTYPE, 0) << month;
    }

    const QString text = PrintedYear(QStringLiteral("year.pdf"));
    SCOPED_TRACE(text.toStdString());
    EXPECT_TRUE(text.contains(QStringLiteral("Годовой отчет по парку")));
    EXPECT_TRUE(text.contains(QStringLiteral("01.01.24 00:00:00")));
    EXPECT_TRUE(text.contains(QStringLiteral("01.01.25 00:00:00")));
    for (const char *month : {"январь", "февраль", "март", "июнь", "декабрь"})
        EXPECT_EQ(MonthRows(text, month), 2) << month;
    const QRegularExpression april(QStringLiteral("апрель\\s+0\\s+-\\s+-\\s+-"));
    EXPECT_EQ(text.count(april), 2) << "a month to come: no mileage, no rates, nothing spent";
    if (const QByteArray shot = qgetenv("KALVISTO_SCREENSHOT"); !shot.isEmpty())
        window->grab().save(QString::fromLocal8Bit(shot));

    // The fleet summary over March.
    TChoice march = Objects({TruckIndex});
    march.entry = 1;
    march.from = EncodeDate(2024, 3, 1);
    march.to = EncodeDate(2024, 4, 1);
    march.useCache = true;
    trackStatements = 0;
    Open(march);
    EXPECT_EQ(trackStatements, 0) << "the yearly report stored the day; nothing later is asked";
    const TSummaryRow &row = truck[2];
    EXPECT_GT(wholeMonth.RUN, 5);
    EXPECT_DOUBLE_EQ(row.RUN, wholeMonth.RUN);
    EXPECT_DOUBLE_EQ(row.CHARGED, wholeMonth.CHARGED);
    EXPECT_DOUBLE_EQ(row.USED, wholeMonth.USED);
    EXPECT_DOUBLE_EQ(row.MOTORRUNTIME, wholeMonth.MOTORRUNTIME);
    EXPECT_DOUBLE_EQ(row.NORM, wholeMonth.NORM);
}

// Objects ticked by clicks on their boxes alone, as a dispatcher ticks
// them, are built: no refusal, twelve months for each.
TEST_F(SummYearReport, ObjectsTickedByTheirBoxesAreBuilt) {
    ShowMenu(1100, 760);
    QString refusal;
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<TSummYearRepPForm *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->YearPicker->setCurrentText(QStringLiteral("2024"));
        TMarkedObjectTree &tree = *dialog->ObjectsTree;
        tree.MarkAll(TMarkedObjectTree::Unmarked);
        for (QTreeWidgetItem *node : ObjectTreeNodes::ObjectNodes(tree))
            if (ObjectTreeNodes::NodeId(*node) == Id(TruckIndex) || ObjectTreeNodes::NodeId(*node) == Id(CarIndex)) {
                tree.scrollToItem(node);
                QTest::mouseClick(tree.viewport(), Qt::LeftButton, {}, tree.MarkRect(*node).center());
            }
        // A refusal's box is read and closed, and the dialog with it.
        QTimer::singleShot(0, [&refusal] {
            if (auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget())) {
                refusal = box->text();
                box->reject();
            }
        });
        QTest::mouseClick(dialog->Button1, Qt::LeftButton);
        if (dialog->isVisible())
            dialog->reject();
    });
    window->OpenReport(0, 0);
    ASSERT_EVENTUALLY_WITHIN(!window->IsBusy(), 60000);
    EXPECT_EQ(refusal, QString());
    EXPECT_EQ(truck.size(), 12u);
    EXPECT_EQ(MonthRows(PrintedYear(QStringLiteral("ticked.pdf")), "январь"), 2) << "both objects";
}

// An earliest permitted day within the year leaves out the months before
// it, and its own month begins with it, as the title's period says.
TEST_F(SummYearReport, MonthsBeforeTheEarliestDayAreLeftOut) {
    ShowMenu(1100, 760);
    window->SetEarliestDate(EncodeDate(2024, 3, 5) + 0.3);
    OpenYear({TruckIndex, CarIndex});
    EXPECT_EQ(truck.size(), 10u);
    EXPECT_EQ(truck.count(0) + truck.count(1), 0u);
    const TFixtureFigures day = FixtureFigures(TruckIndex);
    EXPECT_NEAR(truck[2].RUN, day.TripKm, 0.03 * day.TripKm) << "5 March itself is reported";

    const QString text = PrintedYear(QStringLiteral("from-earliest.pdf"));
    SCOPED_TRACE(text.toStdString());
    EXPECT_TRUE(text.contains(QStringLiteral("05.03.24 00:00:00")));
    EXPECT_FALSE(text.contains(QStringLiteral("01.01.24 00:00:00")));
    for (const char *month : {"январь", "февраль"})
        EXPECT_EQ(MonthRows(text, month), 0) << month;
    for (const char *month : {"март", "декабрь"})
        EXPECT_EQ(MonthRows(text, month), 2) << month;
}

// A stop while the truck's March loads ends the report with what was
// printed before: the car's year, the truck's January and February.
TEST_F(SummYearReport, AStopDuringAMonthKeepsThePagesBefore) {
    ShowMenu(1100, 760);
    bool stopped = false;
    OnStatus = [&](int code) {
        if (code >= 0 && !stopped && statuses.last().second.contains(Name(TruckIndex)) &&
            statuses.last().second.endsWith(QStringLiteral("март"))) {
            stopped = true;
            Year().StopGeneration();
        }
    };
    // In the tree's order (by name) the car comes before the truck.
    OpenYear({TruckIndex, CarIndex});
    ASSERT_TRUE(stopped);
    const QString text = PrintedYear(QStringLiteral("stopped.pdf"));
    SCOPED_TRACE(text.toStdString());
    EXPECT_EQ(MonthRows(text, "декабрь"), 1) << "the car's year only";
    EXPECT_EQ(MonthRows(text, "февраль"), 2);
    EXPECT_EQ(MonthRows(text, "март"), 1) << "the truck's March has no row";
}

// Built after a switch to English, the yearly page reads in English: its
// title, its heads and its months, over the object's rows.
TEST_F(SummYearReport, BuiltAfterASwitchToEnglishThePageReadsInEnglish) {
    const auto english = qScopeGuard([] { Translation::SetLanguage(QStringLiteral("en")); });
    ASSERT_TRUE(Translation::SetLanguage(QStringLiteral("ru")));
    ASSERT_TRUE(Translation::SetLanguage(QStringLiteral("en")));
    ShowMenu(1100, 760);
    OpenYear({TruckIndex});
    const QString text = PrintedYear(QStringLiteral("english.pdf"));
    SCOPED_TRACE(text.toStdString());
    // The object's name is the fleet's own.
    const QRegularExpression cyrillic(QStringLiteral("[\\x{0400}-\\x{04FF}]"));
    EXPECT_FALSE(QString(text).remove(Name(TruckIndex)).contains(cyrillic));
    for (const char *expected : {"Yearly fleet report", "Mileage", "Total fuel used, l"})
        EXPECT_TRUE(text.contains(QLatin1String(expected))) << expected;
    for (const char *month : {"January", "March", "December"})
        EXPECT_EQ(MonthRows(text, month), 1) << month;
}

// The yearly report's dialog, opened before any fleet summary, leaves the
// templates folder it shares with the fleet summary the example templates,
// and the fleet summary's chooser lists them.
TEST_F(SummYearReport, TheFleetSummarysChooserListsTheExamplesAfterTheYearlyDialog) {
    const QStringList examples = QDir(ProgramFolder() + QStringLiteral("/templates/SummReportFrm"))
                                     .entryList({QStringLiteral("*.xml")}, QDir::Files);
    ASSERT_TRUE(examples.contains(QStringLiteral("Tavex.xml"))) << examples.join(u' ').toStdString();
    ShowMenu(1100, 760);
    CancelYear();
    TChoice summary = Cancel();
    summary.entry = 1;
    QStringList listed;
    Open(summary, [&](TCommRepPForm &dialog) { listed = ListedTemplates(dialog); });
    for (const QString &example : examples)
        EXPECT_TRUE(listed.contains(example)) << example.toStdString() << " among " << listed.join(u' ').toStdString();
}

} // namespace
