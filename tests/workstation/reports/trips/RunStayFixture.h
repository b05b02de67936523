/*
 * Takes the report window from its dialog to a finished build, so that a test can read the form.
 * Opening or configuring a report runs a modal dialog inside the call; the helpers therefore queue
 * a timer first, which finds the dialog, fills in the fixture's day and presses OK, then make the
 * call and wait until the window is idle. ThroughTheServer replaces the session's connection, so
 * it has to come before the build it is meant for.
 */
#pragma once

// The trips and parking report's fixture: the trips family's report window
// with the trips and waybill forms registered.

#include "tests/standin/FleetTestSupport.h"
#include "tests/support/FirebirdSandbox.h"
#include "tests/support/Eventually.h"
#include "tests/support/QtPrinters.h"
#include "tests/workstation/core/FixtureTrack.h"
#include "tests/workstation/reports/framework/DesktopSandbox.h"
#include "tests/workstation/reports/framework/ReportWindowFixture.h"

#include "platform/datetime/DateTimeFormat.h"
#include "platform/datetime/FloatFormat.h"
#include "platform/report/ReportPreview.h"
#include "platform/theme/Theme.h"
#include "standin/generator/FixtureFleet.h"
#include "workstation/core/MemoText.h"
#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/core/ReportHourSource.h"
#include "workstation/core/ServerSql.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/reports/framework/ReportStatusPanel.h"
#include "workstation/reports/framework/ReportViewer.h"
#include "workstation/reports/trips/RunStayPRep.h"
#include "workstation/reports/trips/RunStayPutPRep.h"
#include "workstation/reports/trips/RunStayPutRep.h"
#include "workstation/reports/trips/RunStayRep.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFile>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QSpinBox>
#include <QTimer>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace RunStayTest {

using namespace FixtureFleet;

using TripsReportTest::TPlacesMap;

// Reads a printed number with either separator. Text that is no number gives 0, so a test that
// must tell the two apart checks the text first.
inline double Number(const QString &text) { return QString(text).replace(u',', u'.').toDouble(); }

// The format in which the report prints its times, so that expected and printed times compare as
// strings; seconds are dropped.
inline QString Local(TDateTime utc) { return FormatDateTime(QStringLiteral("dd.mm.yy hh:nn"), UTCToLocal(utc)); }

class TRunStayFixture : public TripsReportTest::TReportWindowFixture<TPlacesMap> {
protected:
    TRunStayFixture() : TReportWindowFixture(true) {}
    void SetUp() override {
        // The numbers 0 and 17 tie an entry to the form registered under the same number.
        // OpenReport and EntryForm take the entry's position instead, so the waybill is 1 there.
        MakeWindow({{QStringLiteral("Trips and parking"), 0}, {QStringLiteral("Waybill trips"), 17}});
        window->Factory.Register(0, Creator<TRunStayReportFrm>());
        window->Factory.Register(17, Creator<TRunStayPutReportFrm>());
        ShowMenu(900, 700);
    }

    // Opens the report for the fixture's day with the given objects marked;
    // `adjust` may change the dialog before OK.
    void Open(const std::vector<int> &objects, const std::function<void(TRunStayRepPForm &)> &adjust = {}) {
        Accept(objects, adjust, [this] { window->OpenReport(0, 0); });
    }
    // Configure on the open report, the dialog accepted the same way.
    void Configure(const std::vector<int> &objects, const std::function<void(TRunStayRepPForm &)> &adjust = {}) {
        Accept(objects, adjust, [this] { window->ActionAdjustReport->trigger(); });
    }
    void Accept(const std::vector<int> &objects, const std::function<void(TRunStayRepPForm &)> &adjust,
                const std::function<void()> &run) {
        // Queued before `run()`, which does not return while the dialog is open. The timer fires
        // in the dialog's own event loop, when the captured references are still valid.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<TRunStayRepPForm *>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            dialog->TimePageControl->setCurrentIndex(0);
            dialog->SetTimeFrom(UTCToLocal(Start()));
            dialog->SetTimeTo(UTCToLocal(End()));
            MarkOnly(*dialog->ObjectsTree, objects);
            // Called last, so that a test can override the period and the marked objects set
            // above.
            if (adjust)
                adjust(*dialog);
            dialog->Button1->click();
        });
        run();
        // The build may go on after the dialog has closed, so the report can be read only once the
        // window is idle.
        ASSERT_EVENTUALLY_WITHIN(!window->IsBusy(), 20000);
    }
    // Entry 0 must already have its form, as the result of the cast is dereferenced at once.
    TRunStayReportFrm &Form() const { return *qobject_cast<TRunStayReportFrm *>(window->EntryForm(0)); }
    // The session through the private server, each statement bounded, so
    // that the server can be frozen under a build.
    FirebirdSandbox &ThroughTheServer(int statementTimeoutMs) {
        FirebirdSandbox &sandbox = FirebirdSandbox::Instance();
        // The database name and the timeout are set while disconnected, so that the new connection
        // starts with both.
        session.Disconnect();
        session.SetDatabaseName(sandbox.ThroughServer(WriteFixtureDatabase()));
        session.SetStatementTimeout(statementTimeoutMs);
        session.Connect();
        return sandbox;
    }
};

// Opens the waybill for the fixture's day and the given object with the given least stay.
inline void OpenWaybill(TReportForm &window, quint64 object, int minStay) {
    // The same order as in Accept. The object comes with the call to OpenReport, so nothing is
    // marked in the dialog.
    QTimer::singleShot(0, [&] {
        auto *dialog = qobject_cast<TRunStayRepPutPForm *>(QApplication::activeModalWidget());
        ASSERT_NE(dialog, nullptr);
        dialog->TimePageControl->setCurrentIndex(0);
        dialog->SetTimeFrom(UTCToLocal(Start()));
        dialog->SetTimeTo(UTCToLocal(End()));
        dialog->StayDurUpDown->setValue(minStay);
        dialog->Button1->click();
    });
    window.OpenReport(1, object);
    ASSERT_EVENTUALLY_WITHIN(!window.IsBusy(), 20000);
}


} // namespace RunStayTest
