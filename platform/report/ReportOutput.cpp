// The output half of TReport: preview, PDF, printing and export filters.
#include "platform/report/Report.h"

#include "platform/report/PagedOutput.h"
#include "platform/report/ReportExportFilter.h"
#include "platform/report/ReportPreview.h"

#include "platform/files/AtomicFile.h"

#include <QPdfWriter>
#include <QPrintDialog>
#include <QPrinter>

namespace {

void RequirePages(const TPreparedReport &report) {
    if (report.Pages.isEmpty())
        throw EReportError(TReportText::tr("The report has no prepared pages"));
}

// The PDF goes into the new file as the writer makes it, in large pieces,
// so the PDF of a long report is never whole in memory.
class TPdfTarget : public QIODevice {
public:
    explicit TPdfTarget(TAtomicFile &file) : file_(file) { open(QIODevice::WriteOnly); }
    bool isSequential() const override { return true; }
    // What is held back from the file yet.
    QByteArray Rest() { return std::exchange(held_, {}); }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override {
        held_.append(data, size);
        if (held_.size() >= (1 << 16) && !file_.Append(Rest()))
            return -1;
        return size;
    }

private:
    TAtomicFile &file_;
    QByteArray held_;
};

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
    const auto failed = [&](const QString &why) {
        return EReportError(TReportText::tr("The PDF file %1 cannot be written: %2").arg(fileName, why));
    };
    // Opened first, so an unwritable file is refused before the pages are drawn.
    TAtomicFile file(fileName);
    if (!file.Open())
        throw failed(file.ErrorString());
    TPdfTarget target(file);
    {
        QPdfWriter writer(&target);
        writer.setCreator(QCoreApplication::applicationName());
        QList<int> all;
        for (int i = 0; i < prepared_.Pages.size(); ++i)
            all << i;
        if (!PagedOutput::Paint(writer, prepared_, all, OnProgress))
            throw failed(file.ErrorString());
    }
    if (!file.Commit(target.Rest()))
        throw failed(file.ErrorString());
}

void TReport::ExportTo(TReportExportFilter &filter, const QString &fileName) {
    RebuildLostPages();
    ReportExport::Run(prepared_, filter, fileName, OnProgress);
}

QPrinter &TReport::Printer() {
    if (!printer_)
        printer_ = std::make_unique<QPrinter>(QPrinter::HighResolution);
    return *printer_;
}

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
    const QList<int> order = ReportPrinting::PrintOrder(PreparedPageCount(), pages, copies, collate);
    QPrinter &printer = Printer();
    ReportPrinting::PrintSheetsAsTheyCome(printer);
    if (!PagedOutput::Paint(printer, prepared_, order, OnProgress))
        throw EReportError(TReportText::tr("The printer %1 cannot print").arg(printer.printerName()));
}
