// The report window's spreadsheet export: the remembered program, the split
// export button and menu. The program writes both formats itself, so neither
// depends on an office program being installed, and a failed export leaves
// both items as they were.
#include "workstation/reports/framework/ReportViewer.h"

#include "platform/registry/Registry.h"
#include "workstation/reports/framework/ReportWindowLayout.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMouseEvent>
#include <QPointer>
#include <QToolButton>

namespace {

const QString ReportsKey = QStringLiteral("\\SOFTWARE\\Tovrin\\Kalvisto\\Disp\\Reports");
const QString InterfaceKey = QStringLiteral("\\SOFTWARE\\Tovrin\\Kalvisto\\Disp\\Interface");
const QString ExportTypeValue = QStringLiteral("ExportType");
constexpr int ExcelImage = 3, CalcImage = 4;
constexpr int SplitX = 30; // the button's part that runs the remembered program

} // namespace

// Any number but 0 is Excel. A value from the machine's store, or none,
// goes into the dispatcher's own store at once.
void TReportForm::LoadExportType() {
    bool excel = false;
    bool writeBack = true;
    try {
        const RegistryRoot root = TRegistry::ReadingRoot(InterfaceKey);
        TRegistry registry(root);
        if (registry.OpenKeyReadOnly(ReportsKey)) {
            excel = registry.ReadInteger(ExportTypeValue) != 0;
            writeBack = root != HKEY_CURRENT_USER;
        }
    } catch (const ERegistryException &) {
        excel = false;
    }
    SetExportButton(excel);
    if (writeBack)
        SaveExportType();
}

void TReportForm::SaveExportType() {
    try {
        TRegistry registry(HKEY_CURRENT_USER);
        if (registry.OpenKey(ReportsKey, true))
            registry.WriteInteger(ExportTypeValue, exportImage_ == ExcelImage ? 1 : 0);
        registry.CloseKey();
    } catch (const ERegistryException &) {
        // The choice is only lost; the dispatcher chooses again.
    }
}

void TReportForm::SetExportButton(bool excel) {
    exportImage_ = excel ? ExcelImage : CalcImage;
    ExportButton->setIcon(TReportWindowLayout::SpreadsheetIcon(excel));
    ExportButton->setText(tr("Export"));
    ExportButton->setToolTip(tr("Export a report"));
}

void TReportForm::ShowExportMenu() {
    ExportMenu->popup(ExportButton->mapToGlobal(QPoint(0, ExportButton->height())));
}

bool TReportForm::ExportButtonMouse(const QMouseEvent &event) {
    const double x = event.position().x();
    if (event.type() == QEvent::MouseButtonPress) {
        if (x <= SplitX)
            return false;
        ShowExportMenu();
        return true;
    }
    if (x > SplitX)
        return false;
    (exportImage_ == ExcelImage ? ActionExport : ActionExportOOffice)->trigger();
    return false;
}

void TReportForm::ActionExportExecute() { ExportThrough(true); }
void TReportForm::ActionExportOOfficeExecute() { ExportThrough(false); }

void TReportForm::ExportThrough(bool excel) {
    const QPointer<TReportForm> window(this);
    if (QWidget *main = parentWidget() ? parentWidget()->window() : nullptr)
        main->repaint();
    repaint();
    QCoreApplication::processEvents();
    if (!window)
        return;
    TComForm *form = SelectedReport();
    if (!IsReportIdle() || !form)
        return;
    RunReported([&] {
        form->ExportToExcel = excel;
        form->Export();
    });
    if (window)
        SetExportButton(excel);
}
