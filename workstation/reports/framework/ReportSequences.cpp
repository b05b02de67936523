/*
 * Carries a prepared report between its file and the preview, the printer or an export filter.
 * Each route first tries to load the file and calls the form's build only when that fails.
 * ShowCached also rebuilds a report marked as stopped, whereas Print and Export take it as it is.
 */
#include "workstation/reports/framework/ReportSequences.h"

#include "platform/report/Report.h"
#include "platform/report/ReportExportFilter.h"
#include "workstation/core/MessageBoxMessenger.h"
#include "workstation/reports/framework/ReportViewer.h"
#include "workstation/reports/framework/StoppedReport.h"

#include <QFile>
#include <QFileInfo>

TPrintDesk TPrintDesk::System() {
    return {&TReport::HasPrinter, [](TReport &report, QWidget *parent) { return report.ShowPrintDialog(parent); }};
}

void TReportSequences::LoadOrBuild(TReport &report, const QString &fileName, const TBuild &build) {
    if (!report.LoadPreparedReport(fileName))
        build();
}

// The earlier report's file goes first: a build cut off by a kill or a crash
// leaves no earlier report to be shown again as the current one.
void TReportSequences::Prepare(TReport &report, const QString &fileName, const std::function<bool()> &cutShort) {
    report.DropPrepared();
    QFile::remove(fileName);
    report.PrepareReport();
    // The callback is asked only after the preparation, and only when the Tag is still 0. The mark
    // has to precede KeepPreparedFor so that the kept report carries it.
    if (report.Tag != 0 || (cutShort && cutShort()))
        TStoppedReport::Mark(report);
    report.KeepPreparedFor(fileName);
}

void TReportSequences::ShowCached(TReport &report, const QString &fileName, const TBuild &build) {
    // The mark is looked up only after a successful load, when there is a prepared report to
    // examine.
    if (!report.LoadPreparedReport(fileName) || TStoppedReport::IsMarked(report.Prepared()))
        build();
    report.ShowPreparedReport();
}

QString TReportSequences::NoPrinterText() {
    return tr("No printer is installed, so the report cannot be printed.\nInstall at least one printer to print.");
}

void TReportSequences::Print(TReport &report, const QString &fileName, const TBuild &build, QWidget *parent,
                             TMessenger &messenger, const TPrintDesk &desk) {
    if (!desk.HasPrinter()) {
        messenger.ShowError(NoPrinterText());
        return;
    }
    LoadOrBuild(report, fileName, build);
    // No choice means nothing is printed, though the report loaded or built above stays prepared.
    const std::optional<TPrintChoice> choice = desk.Dialog(report, parent);
    if (choice)
        report.PrintPreparedReport(choice->Pages, choice->Copies, choice->Collate);
}

void TReportSequences::Export(TReport &report, const QString &fileName, const TBuild &build,
                              TReportExportFilter &filter, bool show) {
    LoadOrBuild(report, fileName, build);
    if (show)
        report.ShowPreparedReport();
    const QFileInfo file(fileName);
    // Only the last suffix is replaced: "out/day.one.abc" is exported to "out/day.one.exp".
    report.ExportTo(filter, file.path() + u'/' + file.completeBaseName() + QStringLiteral(".exp"));
}

TMessenger &MessengerOf(const TComForm &form) {
    // One shared instance serves the forms without a report window; being static, it outlives the
    // returned reference.
    static TMessageBoxMessenger boxes;
    if (auto *window = qobject_cast<TReportForm *>(form.parent()))
        return window->FormMessenger();
    return boxes;
}
