/*
 * Drives an export filter over the prepared pages: it asks the filter first, creates the target
 * and then calls the slots page by page.
 */
#include "platform/report/ReportExportFilter.h"

#include "platform/files/SystemReason.h"

#include <QFile>

void ReportExport::Run(const TPreparedReport &report, TReportExportFilter &filter, const QString &fileName,
                       const std::function<void(int page)> &onProgress) {
    filter.FileName = fileName;
    // A refusal leaves here before an existing target is truncated.
    if (filter.ShowModal() != 1)
        return;
    QFile target(fileName);
    if (!target.open(QIODevice::WriteOnly | QIODevice::Truncate))
        throw EReportError(TReportText::tr("The export file %1 cannot be created: %2").arg(fileName, SystemReason::OfFile(target)));
    // Only the empty file is made here; the filter knows it by FileName.
    target.close();
    filter.OnBeginDoc();
    for (qsizetype p = 0; p < report.Pages.size(); ++p) {
        filter.OnBeginPage();
        const TPreparedPage page = report.Pages[p];
        for (const TReportView &view : page.Views)
            filter.OnData(view.X, view.Y, view);
        filter.OnEndPage();
        if (onProgress)
            onProgress(int(p) + 1);
    }
    filter.OnEndDoc();
}
