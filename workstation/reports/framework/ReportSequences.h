#pragma once

#include "platform/report/ReportPrinting.h"

#include <QCoreApplication>
#include <QString>
#include <functional>
#include <optional>

class QWidget;
class TComForm;
class TMessenger;
class TReport;
class TReportExportFilter;

// What printing asks of the desktop: whether a printer is installed and the
// dispatcher's choice in the print dialog. Tests put their own in place.
struct TPrintDesk {
    std::function<bool()> HasPrinter;
    std::function<std::optional<TPrintChoice>(TReport &report, QWidget *parent)> Dialog;

    static TPrintDesk System();
};

// The steps of printing and exporting that the report forms share: a form
// passes its report, its prepared-report file and its own build.
class TReportSequences {
    Q_DECLARE_TR_FUNCTIONS(TReportSequences)

public:
    using TBuild = std::function<void()>;

    // Removes the earlier report's file, lays the report out and keeps it
    // for the file, which is written when print, export or a re-open first
    // asks for it; a report the stop request cut short (its Tag raised, or
    // `cutShort` true after the preparation) is marked as incomplete first.
    static void Prepare(TReport &report, const QString &fileName, const std::function<bool()> &cutShort = {});
    // The prepared report from the file, else built afresh.
    static void LoadOrBuild(TReport &report, const QString &fileName, const TBuild &build);
    // The finished report from the file, else built afresh, shown in the
    // report's preview; a stopped one in the file is built again.
    static void ShowCached(TReport &report, const QString &fileName, const TBuild &build);

    // Without a printer only the message; else the prepared report (or a
    // build) through the print dialog: all pages or the dialog's range,
    // with its copies and collation.
    static void Print(TReport &report, const QString &fileName, const TBuild &build, QWidget *parent,
                      TMessenger &messenger, const TPrintDesk &desk);

    // The prepared report (or a build), shown unless `show` is false, then
    // walked through the filter into the file's ".exp" target.
    static void Export(TReport &report, const QString &fileName, const TBuild &build, TReportExportFilter &filter,
                       bool show = true);

    static QString NoPrinterText();
};

// The messenger of the report window that owns the form, else message boxes.
TMessenger &MessengerOf(const TComForm &form);
