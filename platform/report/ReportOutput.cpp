// The output half of TReport: preview, PDF, printing and export filters.
#include "platform/report/Report.h"

#include "platform/report/PagedOutput.h"
#include "platform/report/PdfOutput.h"
#include "platform/report/ReportExportFilter.h"
#include "platform/report/ReportPreview.h"

#include "platform/files/AtomicFile.h"

#include <QPrintDialog>
#include <QPrinter>

namespace {

// Callers run RebuildLostPages first, so the test sees the page list as it is after that.
void RequirePages(const TPreparedReport &report) {
    if (report.Pages.isEmpty())
        throw EReportError(TReportText::tr("The report has no prepared pages"));
}

} // namespace

void TReport::ShowPreparedReport() {
    if (!Preview)
        return;
    RebuildLostPages();
    Preview->ShowReport(prepared_);
}

void TReport::ExportPdf(const QString &fileName) {
    RebuildLostPages();
    RequirePages(prepared_);
    // The order holds page indices from 0: three pages give 0, 1, 2.
    QList<int> all;
    for (int i = 0; i < prepared_.Pages.size(); ++i)
        all << i;
    WritePdf(fileName, all, {QString(), QCoreApplication::applicationName()});
}

void TReport::WritePdf(const QString &fileName, const QList<int> &order, const TPdfDocument &document) {
    // Builds the exception without throwing it, so both failure paths share one message with their
    // own reason.
    const auto failed = [&](const QString &why) {
        return EReportError(TReportText::tr("The PDF file %1 cannot be written: %2").arg(fileName, why));
    };
    // Opened first, so an unwritable file is refused before the pages are drawn.
    TAtomicFile file(fileName);
    if (!file.Open())
        throw failed(file.ErrorString());
    QString why;
    if (!PdfOutput::Write(prepared_.Pages, order, document, file, OnProgress, &why))
        throw failed(why);
}

// An empty report is not refused here: a filter that accepts gets OnBeginDoc and OnEndDoc with no
// page between them.
void TReport::ExportTo(TReportExportFilter &filter, const QString &fileName) {
    RebuildLostPages();
    ReportExport::Run(prepared_, filter, fileName, OnProgress);
}

// Made on first use and kept, so what the dialog sets on the printer still holds when
// PrintPreparedReport runs.
QPrinter &TReport::Printer() {
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

// None when the dialog is cancelled; otherwise the choice is read back from the shared printer the
// dialog worked on.
std::optional<TPrintChoice> TReport::ShowPrintDialog(QWidget *parent) {
    ReportPrinting::OfferPdfFile(Printer());
    QPrintDialog dialog(&Printer(), parent);
    ReportPrinting::PrepareDialog(dialog, PreparedPageCount());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return ReportPrinting::ChoiceOf(Printer());
}

void TReport::PrintPreparedReport(const QString &pages, int copies, bool collate) {
    RebuildLostPages();
    RequirePages(prepared_);
    // Pages, copies and collation become one list of page indices here, and both the PDF and the
    // printer path follow that list.
    const QList<int> order = ReportPrinting::PrintOrder(PreparedPageCount(), pages, copies, collate);
    QPrinter &printer = Printer();
    // A printer that writes a PDF file is not painted on: WritePdf takes just its file name,
    // document name and creator.
    if (PdfOutput::WritesFile(printer))
        return WritePdf(printer.outputFileName(), order, {printer.docName(), printer.creator()});
    ReportPrinting::PrintSheetsAsTheyCome(printer);
    if (!PagedOutput::Paint(printer, prepared_, order, OnProgress))
        throw EReportError(TReportText::tr("The printer %1 cannot print").arg(printer.printerName()));
}
