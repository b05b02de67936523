#pragma once

#include "platform/report/PreparedReport.h"

#include <QCoreApplication>
#include <QString>

class TReport;

// A report whose build the dispatcher stopped holds only the rows prepared
// so far, and its last object's totals cover only those rows. It carries a
// note at the foot of its last page, so the preview, the print, the PDF and
// the spreadsheet all say that it is incomplete, and a prepared-report file
// holding it is never shown again as the finished report.
class TStoppedReport {
    Q_DECLARE_TR_FUNCTIONS(TStoppedReport)

public:
    static const QString NoteName;

    static QString NoteText();
    // Adds the note to the prepared report: below its last view, or on a
    // page of its own when the last page is full.
    static void Mark(TReport &report);
    static bool IsMarked(const TPreparedReport &report);
};
