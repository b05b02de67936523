#pragma once

#include "platform/report/PreparedReport.h"
#include "platform/report/ReportDatasets.h"
#include "platform/report/ReportTemplate.h"

#include "platform/report/ReportPrinting.h"

#include <QHash>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>

class QPrinter;
class QWidget;
class TReportExportFilter;
class TReportPreparer;
class TReportPreview;
struct TPdfDocument;

// The report: a template, the datasets its bands name, the events through
// which the program fills it, and the prepared pages.
class TReport {
public:
    TReport();
    ~TReport();
    TReport(const TReport &) = delete;
    TReport &operator=(const TReport &) = delete;

    TReportTemplate Template;

    // Replaces the template with the file's; a file that cannot be read, or
    // one of another format, throws EReportError and changes nothing.
    void LoadTemplate(const QString &fileName);
    void SaveTemplate(const QString &fileName) const;

    // Datasets are found by their names; the report does not own them.
    void AddDataset(TReportDataset *dataset);
    TReportDataset *FindDataset(const QString &name) const { return datasets_.value(name); }

    // The stop counter: user datasets end their rows once it is not 0.
    int Tag = 0;

    std::function<void()> OnBeginDoc;
    std::function<void()> OnEndDoc;
    std::function<void(int page)> OnBeginPage;
    // Before each page of the template is prepared (0 for the first): the
    // hook may leave it out; the template stays as it is.
    std::function<void(int templatePage, bool &visible)> OnBeginTemplatePage;
    // Before a band prints: the hook may hide it, change its views, switch
    // its ChildBand, read CurY and ask for NewPage.
    std::function<void(TReportBand &band, bool &visible)> OnBeginBand;
    // A reference the engine does not know; an unset value prints nothing.
    std::function<void(const QString &name, TReportValue &value)> OnGetValue;
    // Before each view prints, with its text before expansion; changes to
    // the view hold for this print only.
    std::function<void(QStringList &memo, TReportView &view)> OnBeforePrint;
    std::function<void(int page)> OnProgress;
    // Drops every hook above, so that none runs on an owner going away.
    void ClearEvents();

    // While a band begins: the page position of the next band, and a page
    // break before it.
    double CurY() const;
    void NewPage();

    // Lays the template's bands out on pages. An exception from an event
    // ends it and leaves no prepared pages, nor the earlier pages' file.
    void PrepareReport();
    // No prepared pages any more, nor the file they were written to or read
    // from: nothing reads an earlier report back as if it were the current one.
    void DropPrepared();
    int PreparedPageCount() const { return int(prepared_.Pages.size()); }
    const TPreparedReport &Prepared() const { return prepared_; }
    // For a note the program adds to the prepared pages.
    TPreparedReport &Prepared() { return prepared_; }

    // Throws EReportError when the file cannot be written.
    void SavePreparedReport(const QString &fileName) const;
    // The pages just prepared stand for fileName without being written: a
    // build that is looked at and left never pays for the file.
    void KeepPreparedFor(const QString &fileName);
    // False, keeping the pages there are, when the file is missing, foreign or
    // damaged. Pages kept for fileName are taken as they are, and written to
    // it when asked for while the file is not there; false when their page
    // file can no longer give them back, so that the caller builds again.
    bool LoadPreparedReport(const QString &fileName);

    // Output of the prepared pages; OnProgress tells each page's number.
    // Pages their page file can no longer give back are prepared again
    // first; a page lost during output throws EReportError.
    // The preview the report shows its pages in.
    QPointer<TReportPreview> Preview;
    void ShowPreparedReport();
    // Throws EReportError when the file cannot be written or there are no pages.
    void ExportPdf(const QString &fileName);
    // ShowModal, the empty target file, OnBeginDoc, per page OnBeginPage,
    // OnData for each view and OnEndPage, then OnEndDoc. Throws
    // EReportError when the target cannot be created.
    void ExportTo(TReportExportFilter &filter, const QString &fileName);

    static bool HasPrinter() { return ReportPrinting::HasPrinter(); }
    // The printer the print dialog sets up and the report prints on.
    QPrinter &Printer();
    // The print dialog over Printer(); none when the dispatcher cancels.
    std::optional<TPrintChoice> ShowPrintDialog(QWidget *parent);
    // Prints `pages` ("a-b", empty for all) in `copies`, laid out collated or
    // not by the report itself. Throws EReportError for pages the report does
    // not have and when the printer cannot start.
    void PrintPreparedReport(const QString &pages, int copies, bool collate);

private:
    void RebuildLostPages();
    void WritePdf(const QString &fileName, const QList<int> &order, const TPdfDocument &document);

    QHash<QString, TReportDataset *> datasets_;
    TPreparedReport prepared_;
    QString keptFor_;
    QString loadedFrom_;
    bool keptWritten_ = false;
    TReportPreparer *preparer_ = nullptr;
    std::unique_ptr<QPrinter> printer_;
};
