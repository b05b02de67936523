// The main window's Reports menus and the report window they open.

#include "workstation/mainwindow/DispMainForm.h"

#include "platform/theme/Theme.h"
#include "workstation/core/DispDM.h"
#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/mainwindow/options/OptionsModel.h"
#include "workstation/mainwindow/reportsmenu/ReportsMenu.h"
#include "workstation/reports/framework/ReportViewer.h"

#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QToolButton>
#include <QTreeWidget>

std::vector<QMenu *> TMainFrm::ReportMenus() const { return {ReportsItem, Reports1, ReportsPopupMenu}; }

QString TMainFrm::ReportsFolder() const { return UserFolder + QStringLiteral("/QuorvReports/"); }

// Fills all the menus from the same list file; a chosen entry comes back as its position and opens
// that report.
void TMainFrm::BuildReportsMenu() {
    ReportsMenu::Fill(ReportMenus(), ReportListFile::Read(ReportsFolder() + QStringLiteral("reports.rpi")),
                      [this](int position) { ShowReportWindow(position); });
}

// A negative position docks the window in the main window with no report chosen; zero or more
// floats it and opens that report. The window is made at the first request and reused afterwards.
void TMainFrm::ShowReportWindow(int position) {
    if (!ReportForm) {
        try {
            ReportForm = new TReportForm(this, theme_.get(), MapWindow, UserFolder, optionsModel_->GetAddrFormat());
        } catch (const std::exception &) {
            return; // the next request tries again
        }
        if (dm_)
            ReportForm->SetEarliestDate(dm_->PassToDate);
        ReportForm->AddReportsMenu(Reports1);
        // Queued: the report's operation has returned by then.
        connect(
            ReportForm, &TReportForm::Idle, this,
            [this] {
                // Finishes a close that FormClose put off while a report was running. The flag is
                // still set, so the second close does not ask the user again.
                if (CloseWhenReportsIdle)
                    close();
            },
            Qt::QueuedConnection);
    }
    if (position < 0)
        ReportForm->Dock(centralWidget());
    else
        ReportForm->Float();
    if (isMinimized())
        showNormal();
    // Takes away only the minimized bit, so a maximized report window stays maximized.
    ReportForm->setWindowState(ReportForm->windowState() & ~Qt::WindowMinimized);
    ReportForm->show();
    ReportForm->raise();
    ReportForm->ObjectTree = ObjectsTree;
    ReportForm->ReportsFolder = ReportsFolder();
    // Gathered at each request and set before OpenReport, so the report starts from the current
    // session's values.
    ReportForm->DataValues = ReportDataValues();
    if (position < 0)
        ReportForm->ReportList->clearSelection();
    else
        ReportForm->OpenReport(position, SelectedReportObjectId());
}

TReportDataValues TMainFrm::ReportDataValues() const {
    TReportDataValues values;
    // Without a session the values stay as the struct's defaults.
    if (!dm_)
        return values;
    values.Database = dm_->HesperBase;
    values.TrackQuery = dm_->GetTrackQuery;
    values.ReadTransaction = dm_->ReadTransaction;
    values.ShiftStarts = dm_->ShiftStarts;
    values.ShiftEnds = dm_->ShiftEnds;
    values.FirmName = dm_->GroupName;
    values.DriverMap = &dm_->Lists->DriverMap;
    // Captures the data module's pointer itself, not the window, so the function may be called
    // only while that module lives. The same holds for the DriverMap address above.
    values.OdometerCorrection = [dm = dm_](quint64 objectId, TDateTime date) {
        return dm->GetOdometerCorrection(objectId, date);
    };
    return values;
}

quint64 TMainFrm::SelectedReportObjectId() const {
    // A group stands for no object.
    const QTreeWidgetItem *node = ObjectsTree->currentItem();
    // Zero means no object: nothing is current, or the current node is not an object.
    return node && ObjectTreeNodes::Kind(*node) == ObjectTreeNodes::TNodeKind::Object ? SelectedObjectId() : 0;
}

void TMainFrm::ToolButton14Click() {
    // popup wants screen coordinates, so the button's lower left corner is mapped first and the
    // menu hangs below the button.
    ReportsPopupMenu->popup(ToolButton39->mapToGlobal(ToolButton39->rect().bottomLeft()));
}
