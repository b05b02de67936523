/*
 * Runs the report through the dialog a user would fill in. SetUp registers the form and puts three
 * geofences on the map; a test then calls Open once and Configure for further builds, both of
 * which go through Run. Run queues the filling of the modal dialog, triggers the action and waits
 * until the window is idle. The outcome is read from the form's prepared pages or from a printed
 * PDF, so Form() and the readers need an opened report. Changes to `marked` or to the map's
 * geofences take effect with the next run.
 */
#pragma once

// The geofence visit report through the report window, over the stand-in
// database with the fixture fleet's day (embedded engine): 150 m circles
// around where the truck stands at its depot, the fuel station and the
// customer.

#include "tests/support/Eventually.h"
#include "tests/support/ToolOutput.h"
#include "tests/workstation/core/FixtureTrack.h"
#include "tests/workstation/reports/framework/ReportWindowFixture.h"

#include "platform/datetime/DateTimeFormat.h"
#include "platform/report/ReportPreview.h"
#include "standin/generator/FixtureFleet.h"
#include "workstation/core/DurationTexts.h"
#include "workstation/core/MemoText.h"
#include "workstation/reports/framework/ReportViewer.h"
#include "workstation/reports/geofencevisits/CPConfigCFG.h"
#include "workstation/reports/geofencevisits/CPUnit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTimer>

#include <gtest/gtest.h>

namespace CPTest {

using namespace FixtureFleet;

// Keys of the map's zones, and also the numbers carried by the nodes of the dialog's geofence
// tree, which is how Run finds the nodes to mark.
constexpr quint32 DepotZone = 3, StationZone = 7, CustomerZone = 11;

class TCPReportFixture : public TripsReportTest::TReportWindowFixture<> {
protected:
    // `recordSheets`: spreadsheets go to a recorder.
    explicit TCPReportFixture(bool recordSheets = false) : TReportWindowFixture(recordSheets) {}
    void SetUp() override {
        MakeWindow({{QStringLiteral("Geofences"), 8}});
        // The number 8 ties the menu entry above to this form. Registration needs the window's
        // factory, so it comes after MakeWindow, and it is done before the menu is shown.
        window->Factory.Register(8, Creator<TCPReportForm>());
        ShowMenu(1100, 800);
        const ObjectTrack &track = FixtureTrack::Model().Track(TruckIndex);
        // Moments at which the truck stands at the three places; the circle's centre is read from
        // the track, not written down here.
        for (const auto &[number, name, at] : {std::tuple{DepotZone, "Depot", At(6, 30)},
                                               std::tuple{StationZone, "Station", At(7, 50)},
                                               std::tuple{CustomerZone, "Customer", At(9, 0)}}) {
            // Finds the first point at or after the moment, which needs rows sorted by time. The
            // result is used without an end check, so the moment must lie within the track.
            const auto row = std::lower_bound(track.Rows.begin(), track.Rows.end(), at,
                                              [](const TrackRow &r, TDateTime t) { return r.RegTime < t; });
            TZone zone;
            zone.Name = QString::fromLatin1(name);
            zone.Address = zone.Name + QStringLiteral(" road");
            // Latitude comes first in a point, so Y is given before X. A single point with a
            // radius makes the circle.
            zone.Points = {{row->Y, row->X, 0}};
            zone.Radius = 150;
            map.Zones[number] = zone;
        }
    }

    // Opens (or configures) the report for the fixture's day with the marked
    // objects, the given type and geofences; `adjust` may change the dialog
    // before OK.
    void Run(int type, const std::vector<quint32> &zones, const std::function<void()> &run,
             const std::function<void(TCPRepParams &)> &adjust = {}) {
        // Queued before the action because the dialog is modal: `run` does not return until it
        // closes, and the timer fires in the dialog's own event loop. The captured references stay
        // valid, as this function is still on the stack then.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<TCPRepParams *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->TimePageControl->setCurrentIndex(0);
            dialog->SetTimeFrom(UTCToLocal(Start()));
            dialog->SetTimeTo(UTCToLocal(End()));
            // The type serves directly as the index, so the order of the box's entries must match
            // the report type constants.
            dialog->TypeRepCBox->setCurrentIndex(type);
            MarkOnly(*dialog->ObjectsTree, marked);
            // Cleared first, so that exactly the requested geofences end up marked whatever the
            // dialog started with. Only top-level nodes are searched below.
            dialog->ZonesTree->MarkAll(TMarkedObjectTree::Unmarked);
            for (int i = 0; i < dialog->ZonesTree->topLevelItemCount(); ++i) {
                QTreeWidgetItem *node = dialog->ZonesTree->topLevelItem(i);
                if (std::count(zones.begin(), zones.end(), ObjectTreeNodes::NodeData(*node)))
                    dialog->ZonesTree->SetMark(*node, TMarkedObjectTree::Marked);
            }
            // Comes last, so a test can override anything set above, or change the map after the
            // geofences were chosen.
            if (adjust)
                adjust(*dialog);
            dialog->Button1->click();
        });
        run();
        // The build goes on after the dialog has closed; reading the pages earlier could meet an
        // unfinished report.
        ASSERT_EVENTUALLY_WITHIN(!window->IsBusy(), 30000);
    }
    void Open(int type, const std::vector<quint32> &zones = {DepotZone, StationZone, CustomerZone}) {
        Run(type, zones, [this] { window->OpenReport(0, 0); });
    }
    void Configure(int type, const std::vector<quint32> &zones = {DepotZone, StationZone, CustomerZone},
                   const std::function<void(TCPRepParams &)> &adjust = {}) {
        Run(type, zones, [this] { window->ActionAdjustReport->trigger(); }, adjust);
    }
    // Dereferenced without a check, so a report must have been opened as the first entry.
    TCPReportForm &Form() const { return *qobject_cast<TCPReportForm *>(window->EntryForm(0)); }
    QString Pdf(const QString &name) {
        // The final "-" makes the tool write to its standard output, and -layout keeps the columns
        // side by side.
        return ToolOutput("pdftotext", {"-layout", PrintToPdf(Form().PrintDesk, name), "-"});
    }
    // The printed texts of a view, in print order.
    QStringList Printed(const QString &name) const {
        QStringList texts;
        for (const TPreparedPage &page : Form().Report.Prepared().Pages)
            for (const TReportView &view : page.Views)
                if (view.Name == name)
                    texts << FrViewMemoText(view.Memo).trimmed();
        return texts;
    }
    // The pointer leads into the prepared pages; use it before another build replaces them. Null
    // when no such view was printed.
    const TReportView *FirstView(const QString &name) const {
        for (const TPreparedPage &page : Form().Report.Prepared().Pages)
            for (const TReportView &view : page.Views)
                if (view.Name == name)
                    return &view;
        return nullptr;
    }
    static QString Local(TDateTime utc, const char *format = "dd.mm.yy hh:nn") {
        return FormatDateTime(QString::fromLatin1(format), UTCToLocal(utc));
    }
    // The truck alone by default; a test that wants more objects assigns this before Open.
    std::vector<int> marked{TruckIndex};
    const QString truck = FixtureTrack::Model().Catalogue().Objects[TruckIndex].Name;
    const QString car = FixtureTrack::Model().Catalogue().Objects[CarIndex].Name;
};

} // namespace CPTest
