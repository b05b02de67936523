/*
 * Covers the steps around a print dialog: finding an output, setting up the dialog, reading back
 * the choice and turning it into a list of pages. PrintOrder expands range and copies itself, so
 * the printer must not apply them again. Call ChoiceOf before PrintSheetsAsTheyCome, because the
 * latter resets the very printer settings that the former reads.
 */
#include "platform/report/ReportPrinting.h"

#include "platform/folders/DataFolders.h"

#include "platform/report/ReportTypes.h"

#include <QDir>
#include <QPrintDialog>
#include <QPrintEngine>
#include <QPrinter>
#include <QPrinterInfo>
#include <QRegularExpression>

bool ReportPrinting::HasInstalledPrinter() { return !QPrinterInfo::availablePrinters().isEmpty(); }

bool ReportPrinting::HasPrinter() {
    if (HasInstalledPrinter())
        return true;
    // A temporary printer is switched to PDF and the format read back, so the answer reflects what
    // Qt accepted.
    QPrinter file;
    file.setOutputFormat(QPrinter::PdfFormat);
    return file.outputFormat() == QPrinter::PdfFormat && file.isValid();
}

void ReportPrinting::OfferPdfFile(QPrinter &printer) {
    if (HasInstalledPrinter() || !printer.outputFileName().isEmpty())
        return;
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(QDir(DocumentsFolder()).filePath(QStringLiteral("report.pdf")));
}

QList<int> ReportPrinting::PrintOrder(int pageCount, const QString &pages, int copies, bool collate) {
    int first = 1, last = pageCount;
    if (!pages.trimmed().isEmpty()) {
        // "2-4" gives 2 and 4, and "3" gives 3 for both ends. Text that doesn't match, or a number
        // too large for int, becomes 0 and fails the range check below.
        static const QRegularExpression range(QStringLiteral("^\\s*(\\d+)\\s*(?:-\\s*(\\d+)\\s*)?$"));
        const QRegularExpressionMatch match = range.match(pages);
        first = match.hasMatch() ? match.captured(1).toInt() : 0;
        last = match.captured(2).isEmpty() ? first : match.captured(2).toInt();
        if (first < 1 || last < first || last > pageCount)
            throw EReportError(TReportText::tr("The pages \"%1\" are not pages of the report (1-%2)")
                                   .arg(pages).arg(pageCount));
    }
    // Indexes are zero-based: pages "2-3" in two copies become 1, 2, 1, 2 collated and 1, 1, 2, 2
    // otherwise. An empty report with no range gives an empty list.
    QList<int> order;
    const int copyCount = std::max(1, copies);
    if (collate) {
        for (int copy = 0; copy < copyCount; ++copy)
            for (int page = first; page <= last; ++page)
                order << page - 1;
    } else {
        for (int page = first; page <= last; ++page)
            order.insert(order.size(), copyCount, page - 1);
    }
    return order;
}

void ReportPrinting::PrepareDialog(QPrintDialog &dialog, int pageCount) {
    dialog.setOptions(QAbstractPrintDialog::PrintToFile | QAbstractPrintDialog::PrintPageRange |
                      QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintShowPageSize);
    // An empty report still gets the range 1 to 1, as a maximum of 0 would lie below the minimum.
    dialog.setMinMax(1, std::max(1, pageCount));
    dialog.setFromTo(1, std::max(1, pageCount));
    dialog.setPrintRange(QAbstractPrintDialog::AllPages);
}

TPrintChoice ReportPrinting::ChoiceOf(const QPrinter &printer) {
    TPrintChoice choice;
    // An end before the start collapses to one page: from 3 to 0 becomes "3-3". Other print ranges
    // leave Pages empty, meaning all.
    if (printer.printRange() == QPrinter::PageRange && printer.fromPage() > 0)
        choice.Pages = QStringLiteral("%1-%2").arg(printer.fromPage()).arg(std::max(printer.fromPage(), printer.toPage()));
    choice.Copies = std::max(1, printer.copyCount());
    choice.Collate = printer.collateCopies();
    return choice;
}

void ReportPrinting::PrintSheetsAsTheyCome(QPrinter &printer) {
    // With two copies already in the page order, a copy count of 2 here would print four.
    printer.setCopyCount(1);
    printer.setCollateCopies(false);
    printer.setPrintRange(QPrinter::AllPages);
    printer.setFullPage(true);
    // The print dialog may also have handed the range to the spooler as an option.
    const auto spoolerOptions = QPrintEngine::PrintEnginePropertyKey(0xfe00);
    QStringList options = printer.printEngine()->property(spoolerOptions).toStringList();
    // Names and values alternate in the list. Removing a pair moves the next one to i, so i
    // advances only past pairs that are kept.
    for (qsizetype i = 0; i + 1 < options.size();) {
        if (options[i] == QLatin1String("page-ranges") || options[i] == QLatin1String("copies"))
            options.remove(i, 2);
        else
            i += 2;
    }
    printer.printEngine()->setProperty(spoolerOptions, options);
}
