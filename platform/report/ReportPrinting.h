#pragma once

#include <QList>
#include <QString>

class QPrintDialog;
class QPrinter;

// What the dispatcher chose in the print dialog: the pages as "a-b" (empty
// for all), the copies and whether they are collated.
struct TPrintChoice {
    QString Pages;
    int Copies = 1;
    bool Collate = false;
};

namespace ReportPrinting {

// Something to print on: an installed printer, or else Qt's own PDF file
// output, which the print dialog offers as a printer of its own.
bool HasPrinter();
bool HasInstalledPrinter();
// Without an installed printer the dialog opens on the PDF file output,
// with a file in the documents folder, unless a file was chosen before.
void OfferPdfFile(QPrinter &printer);

// The page indexes to print, the copies laid out in collated (2, 3, 2, 3) or
// uncollated (2, 2, 3, 3) order. `pages` is "a-b", a single page number or
// empty for all; a text that names no pages of the report throws EReportError.
QList<int> PrintOrder(int pageCount, const QString &pages, int copies, bool collate);

// Printing to a file, a page range from 1 to the page count, copies and collation.
void PrepareDialog(QPrintDialog &dialog, int pageCount);
// The choice the dialog left in its printer.
TPrintChoice ChoiceOf(const QPrinter &printer);
// The engine lays out copies and ranges itself, so the printer and its
// spooler must print the sheets as they come.
void PrintSheetsAsTheyCome(QPrinter &printer);

} // namespace ReportPrinting
