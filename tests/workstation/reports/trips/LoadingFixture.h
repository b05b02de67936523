/*
 * Runs the loading report through the real report window and keeps what a test needs to check.
 * SetUp connects to the database, gives the map and the object tree the same objects under the
 * same ids, and registers a creator that wraps the form's status and print callbacks. Open fills
 * in the parameter dialog and waits for the report to finish; after that Form(), statuses and
 * chartMinutes hold the outcome. The zone set for a test applies beyond the fixture, so TearDown
 * sets it again after closing the window.
 */
#pragma once

// The loading report's fixture: the report window over the stand-in
// database with the fixture fleet's day (embedded engine), the loading form
// registered, its status and its minute charts watched.

#include "tests/standin/FleetTestSupport.h"
#include "tests/support/Eventually.h"
#include "tests/workstation/reports/framework/DesktopSandbox.h"
#include "tests/workstation/reports/framework/FixtureTrack.h"

#include "platform/theme/Theme.h"
#include "standin/generator/FixtureFleet.h"
#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/core/ServerSql.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/reports/framework/ReportViewer.h"
#include "workstation/reports/trips/AdjRep3.h"
#include "workstation/reports/trips/LoadingReport.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QMenu>
#include <QPushButton>
#include <QTimeZone>
#include <QTimer>

#include <gtest/gtest.h>

namespace LoadingTest {

using namespace FixtureFleet;

class TLoadingFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Fixes what a local day means whatever the machine's zone: 5 March runs from 21:00 UTC on
        // the 4th to 21:00 UTC on the 5th.
        SetLocalTimeZone(QTimeZone(QByteArrayLiteral("Europe/Moscow"))); // UTC+3 all year
        session.SetDatabaseName(Database());
        session.SetAccount(ServiceSettings::Load().Workstation());
        session.Connect();
        trackQuery.SetSQL(QString::fromLatin1(ServerSql::TrackOfReports));
        auto *group = new QTreeWidgetItem(&tree, QStringList(QStringLiteral("Fixture")));
        ObjectTreeNodes::SetGroupNode(*group, 1, true);
        // The id ties the map's record to the tree node, and Open finds nodes by it. The nodes are
        // owned by their group and the group by the tree, so nothing here is deleted by hand.
        for (const FleetObject &object : FixtureTrack::Model().Catalogue().Objects) {
            map.Objects[object.Id] = ObjectRecord(object);
            map.Objects[object.Id].MapText = object.Name;
            ObjectTreeNodes::SetObjectNode(*new QTreeWidgetItem(group, QStringList(object.Name)), object.Id, 1);
        }
        QAction *entry = menu.addAction(QStringLiteral("Loading"));
        // The same number as the creator is registered under below; the two have to change
        // together.
        entry->setData(1);
        entry->setProperty("HelpContext", 0);
        window = std::make_unique<TReportForm>(nullptr, &skins, &map, folder.path(), QStringLiteral("%ZONE%"));
        window->Messenger = &messages;
        window->ReportsFolder = folder.path() + u'/';
        window->ObjectTree = &tree;
        window->Factory = TReportFactory();
        window->Factory.Register(1, ReportCreator::Trips(
            [this](QWidget *owner, DbConnection *, TReportPreview *preview, const QString &file,
                   TProgressEvent progress, TStatusCallback status, bool, QTreeWidget *objects, DbQuery *,
                   DbTransaction *, TIMapShowForm *mapWindow, const QString &userFolder,
                   const TShiftMinutes &starts, const TShiftMinutes &ends, bool) -> TComForm * {
                // Records the status first, then runs the test's hook, then passes it on, so a
                // hook acts before the window has seen the status. The original callback is
                // captured by value because it must outlive this creator call.
                const TStatusCallback watched = [this, status](int code, const QString &text) {
                    statuses << qMakePair(code, text);
                    // Calling an empty std::function throws, and most tests may leave the hook
                    // unset.
                    if (OnStatus)
                        OnStatus(code);
                    status(code, text);
                };
                // The form gets the fixture's own session, query and transaction; those the window
                // passes in are left unnamed and ignored.
                auto *form = new TLoadingForm(owner, &session, preview, file, progress, watched, false, objects,
                                              &trackQuery, &read, mapWindow, userFolder, starts, ends, false);
                // The minute rows of each object as its chart prints.
                form->Report.OnBeforePrint = [this, form, print = form->Report.OnBeforePrint](QStringList &memo,
                                                                                            TReportView &view) {
                    // Rows are taken when the chart prints, as State belongs to the object being
                    // printed at that moment. Keyed by id, a report over several objects keeps a
                    // set for each, and printing an object again replaces its rows.
                    if (view.Name == QLatin1String("Picture1"))
                        chartMinutes[form->State.ObjectId] = form->State.Result.Minutes;
                    print(memo, view);
                };
                return form;
            }));
        window->AddReportsMenu(&menu);
        window->resize(900, 700);
    }
    void TearDown() override {
        // The callbacks reach statuses, chartMinutes and OnStatus, which are declared after the
        // window and so destroyed before it. Closing the window here ends its forms while those
        // members still exist.
        window.reset();
        SetLocalTimeZone(QTimeZone::systemTimeZone());
    }

    static QString Database() {
        // Written on the first call and then shared by the later tests of the process.
        static const QString path = WriteFixtureDatabase();
        return path;
    }
    static quint64 Id(int index) { return FixtureTrack::Model().Catalogue().Objects[std::size_t(index)].Id; }
    // The fixture's day, 5 March, local.
    static TDateTime Day() { return EncodeDate(2024, 3, 5); }

    // Opens the report for the given local days, the fixture's by default,
    // with the given objects marked.
    void Open(const std::vector<int> &objects, TDateTime firstDay = Day(), TDateTime lastDay = Day()) {
        // OpenReport does not return while the modal dialog is up, so the answers are queued first
        // and run inside the dialog's event loop. The captured references stay valid because Open
        // is still running then.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<TWorkObjRepParams *>(QApplication::activeModalWidget());
            // A failure leaves this lambda alone, not Open or the test that called it.
            ASSERT_NE(dialog, nullptr);
            dialog->TimePageControl->setCurrentIndex(0);
            dialog->SetTimeFrom(firstDay);
            dialog->SetTimeTo(lastDay);
            dialog->UseCach->setChecked(false);
            // Clears the marks the dialog starts with, so that the report covers just the objects
            // asked for.
            dialog->ObjectsTree->MarkAll(TMarkedObjectTree::Unmarked);
            for (QTreeWidgetItem *node : ObjectTreeNodes::ObjectNodes(*dialog->ObjectsTree))
                for (int index : objects)
                    if (ObjectTreeNodes::NodeId(*node) == Id(index))
                        dialog->ObjectsTree->SetMark(*node, TMarkedObjectTree::Marked);
            dialog->Button1->click();
        });
        window->OpenReport(0, 0);
        // The report may still be working when OpenReport returns; waiting here lets a test read
        // the form and the collected rows straight after Open.
        ASSERT_EVENTUALLY_WITHIN(!window->IsBusy(), 20000);
    }
    // Needs a report opened before: the first entry must be a loading form, as the cast's result
    // is dereferenced unchecked.
    TLoadingForm &Form() const { return *qobject_cast<TLoadingForm *>(window->EntryForm(0)); }

    QTemporaryDir folder;
    TDesktopSandbox desktop{true}; // spreadsheets go to a recorder
    TThemeManager skins;
    // Declared before the transaction and the query, which take its address, so it is built before
    // them and destroyed after them.
    DbConnection session;
    DbTransaction read{&session, DbIsolation::ReadOnlyReadCommitted};
    DbQuery trackQuery{&session, &read};
    TIMapShowForm map{nullptr, &mapMenu};
    QMenu mapMenu;
    QTreeWidget tree;
    QMenu menu;
    TRecordingMessenger messages;
    std::unique_ptr<TReportForm> window;
    QList<QPair<int, QString>> statuses;
    std::map<quint64, std::vector<TLoadingMinuteRow>> chartMinutes;
    std::function<void(int code)> OnStatus;
};

} // namespace LoadingTest
