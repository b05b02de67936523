/*
 * Prepares a one-page report with one view per dataset row and turns the form's entry points into
 * log lines. InitReport runs EditParams, which builds through ShowBuilt, so a single call leaves
 * several lines in that order. Build saves the prepared pages to the temporary file; ShowCached
 * loads that file and builds only when the load fails.
 */
#include "RecordingReport.h"

#include "platform/report/ReportPreview.h"

#include <QCoreApplication>

TRecordingReport::TRecordingReport(QWidget *owner, const TProgressEvent &progress, TReportPreview *preview,
                                   const QString &fileName, const TStatusCallback &status, QStringList &log)
    : TComForm(owner, progress, nullptr, preview, fileName, status), Status(status), log_(log), progress_(progress) {
    TempFileName = fileName;
    report_.Preview = preview;
    TReportView row;
    row.Name = QStringLiteral("Row");
    row.Width = 200;
    row.Height = 20;
    row.Memo = QStringList{QStringLiteral("[ROW]")};
    TReportBand band;
    band.Type = TReportBand::TType::MasterData;
    band.Name = QStringLiteral("Data");
    // The band finds its rows by the dataset's name, so this must match the dataset added to the
    // report below.
    band.Dataset = rows_.Name();
    band.Height = 20;
    band.Views = {row};
    TReportPage page = TReportPage::A4(false);
    page.Bands = {band};
    report_.Template.Pages = {page};
    report_.AddDataset(&rows_);
    report_.OnGetValue = [this](const QString &name, TReportValue &value) {
        if (name == QLatin1String("ROW"))
            value = TReportValue::Integer(rows_.RecNo());
    };
    // The row number is read before the events run, so OnRow gets the number from the start of the
    // step whatever a handler does meanwhile.
    rows_.OnNext = [this] {
        const int row = rows_.RecNo();
        QCoreApplication::processEvents();
        if (OnRow)
            OnRow(row);
    };
    ResetStopAtBeginDoc(report_);
}

// The log is held by reference, so the list has to outlive the form.
TRecordingReport::~TRecordingReport() { log_ << Name + QStringLiteral(" freed"); }

// Counting views gives the rows because the template has a single band with a single view.
int TRecordingReport::RowsPrepared() const {
    int rows = 0;
    for (const TPreparedPage &page : report_.Prepared().Pages)
        rows += int(page.Views.size());
    return rows;
}

void TRecordingReport::Build() {
    Record(QStringLiteral("Build"));
    Status(scStart, QStringLiteral("Preparing"));
    // Taken over here and not in the constructor, so a test can still change Rows after the form
    // is made.
    rows_.RangeEndCount = Rows;
    report_.PrepareReport();
    report_.SavePreparedReport(TempFileName);
    Status(scEnd, QStringLiteral("Done"));
}

void TRecordingReport::InitReport(quint64 objectId) {
    Record(QStringLiteral("InitReport %1 earliest %2").arg(objectId).arg(EarliestDate));
    // The call is logged before the throw, so a failed start is visible in the log too.
    if (ThrowOnInit)
        throw EReportError(QStringLiteral("no such object"));
    EditParams();
}

void TRecordingReport::ShowBuilt(TReportPreview *preview, const TProgressEvent &) {
    report_.Preview = preview;
    Build();
    report_.ShowPreparedReport();
}

void TRecordingReport::ShowCached(TReportPreview *preview) {
    Record(QStringLiteral("ShowCached"));
    report_.Preview = preview;
    if (!report_.LoadPreparedReport(TempFileName))
        Build();
    report_.ShowPreparedReport();
}

void TRecordingReport::EditParams() {
    Record(QStringLiteral("EditParams earliest %1").arg(EarliestDate));
    progress_(pcBuildStarted);
    // The destructor reports the end of the build, so the owner hears of it even when building
    // throws.
    struct End {
        TProgressEvent &progress;
        ~End() { progress(pcBuildEnded); }
    } end{progress_};
    ShowBuilt(report_.Preview, progress_);
}

void TRecordingReport::Print() {
    Record(QStringLiteral("Print"));
    if (ThrowOnPrint)
        throw EReportError(QStringLiteral("the printer is gone"));
}
void TRecordingReport::Export() {
    Record(ExportToExcel ? QStringLiteral("Export Excel") : QStringLiteral("Export Calc"));
    // Runs before the possible throw, so a test can act during an export that then fails.
    if (OnExport)
        OnExport();
    if (ThrowOnExport)
        throw EReportError(QStringLiteral("the disk is full"));
}

void TRecordingReport::StopGeneration() {
    Record(QStringLiteral("StopGeneration"));
    RaiseStop(report_);
}

TReport *TRecordingReport::GetReport() {
    Record(QStringLiteral("GetReport"));
    return &report_;
}
