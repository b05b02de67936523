#pragma once

// The loading report's fixture: the trips family's report window with the
// loading form registered, its minute charts watched.

#include "tests/standin/FleetTestSupport.h"
#include "tests/support/Eventually.h"
#include "tests/workstation/core/FixtureTrack.h"
#include "tests/workstation/reports/framework/DesktopSandbox.h"
#include "tests/workstation/reports/framework/ReportWindowFixture.h"

#include "platform/theme/Theme.h"
#include "standin/generator/FixtureFleet.h"
#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/core/ServerSql.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/reports/framework/ReportViewer.h"
#include "workstation/reports/loading/AdjRep3.h"
#include "workstation/reports/loading/LoadingReport.h"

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

class TLoadingFixture : public TripsReportTest::TReportWindowFixture<> {
protected:
    TLoadingFixture() : TReportWindowFixture(true) {} // spreadsheets go to a recorder
    void SetUp() override {
        MakeWindow({{QStringLiteral("Loading"), 1}});
        window->Factory.Register(1, Creator<TLoadingForm>([this](TLoadingForm &form) {
            // The minute rows of each object as its chart prints.
            form.Report.OnBeforePrint = [this, &form, print = form.Report.OnBeforePrint](QStringList &memo,
                                                                                       TReportView &view) {
                if (view.Name == QLatin1String("Picture1"))
                    chartMinutes[form.State.ObjectId] = form.State.Result.Minutes;
                print(memo, view);
            };
        }));
        ShowMenu(900, 700);
    }

    // The fixture's day, 5 March, local.
    static TDateTime Day() { return EncodeDate(2024, 3, 5); }

    // Opens the report for the given local days, the fixture's by default,
    // with the given objects marked.
    void Open(const std::vector<int> &objects, TDateTime firstDay = Day(), TDateTime lastDay = Day()) {
        AnswerDialog(objects, firstDay, lastDay);
        window->OpenReport(0, 0);
        ASSERT_EVENTUALLY_WITHIN(!window->IsBusy(), 20000);
    }
    // The same through the window's "Configure".
    void Configure(const std::vector<int> &objects, TDateTime firstDay = Day(), TDateTime lastDay = Day()) {
        AnswerDialog(objects, firstDay, lastDay);
        window->ActionAdjustReport->trigger();
        ASSERT_EVENTUALLY_WITHIN(!window->IsBusy(), 20000);
    }
    // The dialog, once it is shown, answered with the days and objects, the cache off.
    void AnswerDialog(const std::vector<int> &objects, TDateTime firstDay, TDateTime lastDay) {
        auto *watch = new QTimer(window.get());
        watch->setInterval(10);
        QObject::connect(watch, &QTimer::timeout, [=] {
            auto *dialog = qobject_cast<TWorkObjRepParams *>(QApplication::activeModalWidget());
            if (!dialog)
                return;
            watch->stop();
            watch->deleteLater();
            dialog->TimePageControl->setCurrentIndex(0);
            dialog->SetTimeFrom(firstDay);
            dialog->SetTimeTo(lastDay);
            dialog->UseCach->setChecked(false);
            MarkOnly(*dialog->ObjectsTree, objects);
            dialog->Button1->click();
        });
        watch->start();
    }
    TLoadingForm &Form() const { return *qobject_cast<TLoadingForm *>(window->EntryForm(0)); }

    std::map<quint64, std::vector<TLoadingMinuteRow>> chartMinutes;
};

} // namespace LoadingTest
