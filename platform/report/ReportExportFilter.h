#pragma once

#include "platform/report/PreparedReport.h"

#include <QString>
#include <functional>

// An export filter walks a prepared report view by view. The report's
// ExportTo names the target in FileName, asks ShowModal (1 goes on), creates
// the empty target file and then calls the slots in page order, each page's
// views in band and, within a band, template order.
class TReportExportFilter {
public:
    virtual ~TReportExportFilter() = default;

    QString FileName;

    virtual int ShowModal() { return 1; }
    virtual void OnBeginDoc() {}
    virtual void OnBeginPage() {}
    // A view as it prints: x and y are its place on the page in template pixels.
    virtual void OnData(double /*x*/, double /*y*/, const TReportView & /*view*/) {}
    virtual void OnEndPage() {}
    virtual void OnEndDoc() {}
};

namespace ReportExport {

// Throws EReportError when the target file cannot be created; no filter
// slot but ShowModal has run then.
void Run(const TPreparedReport &report, TReportExportFilter &filter, const QString &fileName,
         const std::function<void(int page)> &onProgress);

} // namespace ReportExport
