/*
 * Runs the workload report in a real report window and turns its prepared pages back into plain
 * groups, rows and footers that tests can compare. SetUp builds the window and registers the form
 * under id 10 with a fixed clock; Open then fills in the modal parameter dialog and waits for the
 * build, after which Form gives access to the finished report and Printed reads it. Open therefore
 * has to come before Form. TruckDay loads the same database through a loader of its own, so
 * expected values don't come from the report under test.
 */
#pragma once

// The workload report's fixture: the report window over the stand-in
// database with the fixture fleet's days (embedded engine), the workload
// form registered with a fixed today, its status watched.

#include "tests/standin/FleetTestSupport.h"
#include "tests/support/Eventually.h"
#include "tests/support/ToolOutput.h"
#include "tests/workstation/core/FixtureTrack.h"
#include "tests/workstation/reports/framework/DesktopSandbox.h"
#include "tests/workstation/reports/framework/ReportWindowFixture.h"

#include "platform/datetime/DateTimeFormat.h"
#include "platform/datetime/FloatFormat.h"
#include "platform/report/ReportPreview.h"
#include "platform/theme/Theme.h"
#include "standin/generator/FixtureFleet.h"
#include "workstation/core/DurationTexts.h"
#include "workstation/core/MemoText.h"
#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/core/ReportHourLoader.h"
#include "workstation/core/ReportHourSource.h"
#include "workstation/core/ServerSql.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/reports/framework/CommRepParamEdit.h"
#include "workstation/reports/framework/ReportViewer.h"
#include "workstation/reports/workload/LoadingReport2.h"
#include "workstation/reports/trips/TripParkingSplit.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QTimeEdit>
#include <QTimeZone>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>

namespace WorkloadTest {

using namespace FixtureFleet;

// A printed row: its texts by view name and its green hour cells.
struct TPrintedRow {
    QMap<QString, QString> Texts;
    // Index 0 is the hour cell tagged 1, index 23 the one tagged 24; a cell that was never printed
    // stays false.
    std::array<bool, 24> Green{};
};

struct TPrintedGroup {
    QString Name;
    std::vector<TPrintedRow> Rows;
    QMap<QString, QString> Footer;
    // Counts only picture views that hold an image, so a chart left blank doesn't pass for a
    // printed one.
    int Pictures = 0;
};

// Rebuilds the structure from the order of the views alone: Memo57 opens a group, Memo18 opens a
// row in it, and what follows belongs to the latest of each. The groups outlive the page loop, so
// a group running over to the next page goes on collecting there.
inline std::vector<TPrintedGroup> Printed(const TReport &report) {
    static const QStringList footer{"Memo29", "Memo30", "Memo31", "Memo32"};
    static const QStringList row{"Memo7", "Memo8", "Memo9", "Memo4", "Memo55", "Memo56", "Memo19", "Memo53"};
    std::vector<TPrintedGroup> groups;
    for (const TPreparedPage &page : report.Prepared().Pages)
        for (const TReportView &view : page.Views) {
            const QString text = FrViewMemoText(view.Memo).trimmed();
            if (view.Name == QLatin1String("Memo57")) {
                groups.emplace_back().Name = text;
            } else if (groups.empty()) {
                // Page headings printed before the first group have no group to go to, and the
                // branches below call back() on the list.
                continue;
            } else if (view.Name == QLatin1String("Memo18")) { // the first view of a row
                groups.back().Rows.emplace_back().Texts[view.Name] = text;
            } else if (view.Name.startsWith(u'H') && !groups.back().Rows.empty()) {
                // Tags count from 1: the cell with tag 9 sets Green[8], the hour from 08:00 to
                // 09:00.
                groups.back().Rows.back().Green[std::size_t(view.Tag.toInt() - 1)] = view.FillColor == 0x008000;
            } else if (row.contains(view.Name) && !groups.back().Rows.empty()) {
                groups.back().Rows.back().Texts[view.Name] = text;
            } else if (footer.contains(view.Name)) {
                groups.back().Footer[view.Name] = text;
            } else if (view.Kind == TReportView::TKind::Picture && !view.Picture.isNull()) {
                ++groups.back().Pictures;
            }
        }
    return groups;
}

class TWorkloadFixture : public TripsReportTest::TReportWindowFixture<> {
protected:
    // Spreadsheets go to a recorder when asked to.
    explicit TWorkloadFixture(bool recordSheets = false) : TReportWindowFixture(recordSheets) {}

    void SetUp() override {
        MakeWindow({{QStringLiteral("Workload"), 10}});
        RegisterWorkloadReport(&window->Factory);
        // Has to follow RegisterWorkloadReport, so that id 10 ends up with this creator and its
        // fixed clock of 10 March, later than the default days.
        window->Factory.Register(10, Creator<TLoadingForm2>([](TLoadingForm2 &form) {
            form.NowLocal = [] { return EncodeDate(2024, 3, 10); };
        }));
        ShowMenu(1100, 760);
    }

    static const FleetObject &Object(int index) {
        return FixtureTrack::Model().Catalogue().Objects[std::size_t(index)];
    }
    static TDateTime Day() { return EncodeDate(2024, 3, 5); }

    // Opens the report over 4 to 6 March (or to the given day) with every
    // object marked, or the given ones. `alsoMark` marks more nodes after the objects.
    void Open(const std::vector<int> &objects = {0, 1, 2, 3},
              const std::function<void(TMarkedObjectTree &)> &alsoMark = {}, TDateTime lastDay = Day() + 1) {
        // Queued before OpenReport so that it runs from the event loop once the dialog is the
        // active modal widget. It captures Open's arguments by reference, so it has to fire before
        // Open returns.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<TCommRepPForm *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            // whole days, whatever was asked
            EXPECT_FALSE(dialog->TimeFrom1->isEnabled());
            EXPECT_FALSE(dialog->TimeTo1->isEnabled());
            EXPECT_EQ(dialog->TimeTo1->time(), QTime(23, 59, 59));
            dialog->TimePageControl->setCurrentIndex(0);
            // Deliberately uneven times: 4 March 10:00 to 6 March 03:00 must still give three full
            // days.
            dialog->SetTimeFrom(Day() - 1 + EncodeTime(10, 0, 0, 0));
            dialog->SetTimeTo(lastDay + EncodeTime(3, 0, 0, 0));
            dialog->UseCach->setChecked(false);
            MarkOnly(*dialog->ObjectsTree, objects);
            if (alsoMark)
                alsoMark(*dialog->ObjectsTree);
            dialog->Button1->click();
        });
        window->OpenReport(0, 0);
        ASSERT_EVENTUALLY_WITHIN(!window->IsBusy(), 30000);
    }
    // Valid only after Open, since the cast result is dereferenced unchecked.
    TLoadingForm2 &Form() const { return *qobject_cast<TLoadingForm2 *>(window->EntryForm(0)); }

    // The truck's points of 5 March, read independently of the report.
    TTrackPointSet TruckDay() {
        TDbReportHourSource source(trackQuery, read);
        TReportHourLoader loader(source, THourStatusTexts::Trips);
        // TDateTime counts in days, so the subtraction ends the range one millisecond before the
        // next local midnight.
        const TDateTime from = LocalToUTC(Day()), to = LocalToUTC(Day() + 1) - 1.0 / MSecsPerDay;
        return loader.Load({Object(TruckIndex).Id, QString(), from, to, true, folder.filePath("trips")}).Points;
    }
};

} // namespace WorkloadTest
