/*
 * Carries a report form from its parameter dialog to the preview, the printer or an export.
 * StartBuild stores the chosen period and goes on to BuildAndShow, which hands BuildReport over as
 * a callback; BuildReport wraps the form's own Build in a scope of the hour source. Showing again,
 * printing and exporting pass that same callback along with the prepared file. Status lines and
 * stop requests run through OnStatus and Walk, which the steps share.
 */
#include "workstation/reports/framework/ReportFormFrame.h"

#include "platform/report/ReportExportFilter.h"
#include "platform/report/ReportPreview.h"
#include "workstation/core/Messenger.h"
#include "workstation/core/ReportHourSource.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/reports/framework/ReportParamsDialog.h"
#include "workstation/reports/framework/ReportSettingsFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cmath>
#include <optional>

// Member order matters here: PlaceClick's default initializer takes Report and MapWindow, so both
// must stay declared before it. "rr" goes after the extension, so "r5.tmp" becomes "r5.tmprr".
TReportFormFrame::TReportFormFrame(QWidget *owner, DbConnection *database, TReportPreview *preview,
                                   const QString &fileName, const TProgressEvent &progress,
                                   const TStatusCallback &status, QTreeWidget *objectTree, DbQuery *trackQuery,
                                   DbTransaction *readTransaction, TIMapShowForm *mapWindow,
                                   const QString &userFolder, const TShiftMinutes &shiftStarts,
                                   const TShiftMinutes &shiftEnds, bool useHeight, TPreparedName naming)
    : TComForm(owner, progress, database, preview, fileName, status),
      PreparedFile(naming == TPreparedName::WithRr ? fileName + QStringLiteral("rr") : fileName),
      CacheFolder(userFolder + QStringLiteral("/RoutesCash6")), UseHeight(useHeight), OnStatus(status),
      ObjectTree(objectTree), MapWindow(mapWindow), progress_(progress), shiftStarts_(shiftStarts),
      shiftEnds_(shiftEnds), preview_(preview) {
    HourSource = TripsFormSteps::TrackCursorHours(trackQuery, readTransaction);
    Report.Preview = preview;
    Report.OnProgress = progress;
    ResetStopAtBeginDoc(Report);
    Walk.Status = status;
    PlaceClick.Bind(preview);
}

TReportFormFrame::~TReportFormFrame() {
    if (!PreparedFile.isEmpty())
        QFile::remove(PreparedFile);
    // The derived form is already destroyed at this point, so its handlers must not stay on Report
    // while the remaining members go.
    Report.ClearEvents();
}

QString TReportFormFrame::SettingsFile() const { return ReportSettingsFile::SettingsFileName(PreparedFile); }

QString TReportFormFrame::SheetBaseName() const {
    // Only the last extension is dropped: "out/a.b.rp" gives "out/a.b".
    const QFileInfo file(PreparedFile);
    return file.path() + u'/' + file.completeBaseName();
}

void TReportFormFrame::Status(int code, const QString &text) const {
    if (OnStatus)
        OnStatus(code, text);
}

const TSMovePointSet &TReportFormFrame::MapObjects() const {
    static const TSMovePointSet none;
    return MapWindow ? MapWindow->Objects : none;
}

TReportHourHooks TReportFormFrame::HourHooks() {
    TReportHourHooks hooks;
    hooks.Status = OnStatus;
    // The hook captures the form, so the hooks must not be used after it is gone.
    hooks.Stopped = [this] { return Walk.HoursStopped(); };
    return hooks;
}

void TReportFormFrame::InitReport(quint64 objectId) {
    ObjectId = objectId;
    // The period is set before the dialog opens, because PutPeriod fills the dialog from it.
    std::tie(PeriodStart, PeriodEnd) = TodayInUTC();
    EditParams();
}

std::pair<TDateTime, TDateTime> TReportFormFrame::TodayInUTC() {
    // The whole part of a TDateTime is the day, so floor gives local midnight, and the end is
    // 23:59:59.999 of the same day. Each end is converted on its own, since a clock change during
    // the day can give them different offsets.
    const TDateTime today = std::floor(Now());
    return {LocalToUTC(today), LocalToUTC(today + EncodeTime(23, 59, 59, 999))};
}

void TReportFormFrame::StartBuild(TDateTime fromLocal, TDateTime toLocal) {
    if (progress_)
        progress_(pcBuildStarted);
    Status(scStart, tr("Preparing the report..."));
    // The dialog works in local time and the form keeps UTC; PutPeriod converts back for the next
    // dialog.
    PeriodStart = LocalToUTC(fromLocal);
    PeriodEnd = LocalToUTC(toLocal);
    BuildAndShow(preview_);
}

// After a database failure the stop is switched off when the dialog's scope
// ends.
void TReportFormFrame::BuildAndShow(TReportPreview *preview) {
    // The preview may differ from the one given to the constructor, so the form, the report and
    // the place click are switched together before the build.
    preview_ = preview;
    Report.Preview = preview;
    PlaceClick.Bind(preview);
    Status(scFinishing, tr("Display report..."));
    TripsFormSteps::BuildAndShow(Report, [this] { BuildReport(); }, OnStatus, MessengerOf(*this));
}

void TReportFormFrame::ShowBuilt(TReportPreview *preview, const TProgressEvent &) { BuildAndShow(preview); }

// The report begins before the form's computations that precede the
// preparation.
void TReportFormFrame::BuildReport() {
    // Optional because HourSource may be null. Once opened, the scope lasts through Build and
    // closes on an exception as well.
    std::optional<TReportHourSource::TReportScope> report;
    if (HourSource)
        report.emplace(*HourSource);
    Build();
}

void TReportFormFrame::PrepareAndSave() {
    // The walk learns of the new build before Prepare begins asking it, through the callback,
    // whether to stop.
    Walk.BeginBuild();
    TReportSequences::Prepare(Report, PreparedFile, [this] { return Walk.HoursStopped(); });
}

void TReportFormFrame::ShowCached(TReportPreview *preview) {
    preview_ = preview;
    Report.Preview = preview;
    PlaceClick.Bind(preview);
    TReportSequences::ShowCached(Report, PreparedFile, [this] { BuildReport(); });
}

void TReportFormFrame::Print() {
    TReportSequences::Print(Report, PreparedFile, [this] { BuildReport(); }, Owner(), MessengerOf(*this), PrintDesk);
}

void TReportFormFrame::Export() {
    if (TReportExportFilter *filter = PrepareExport())
        TReportSequences::Export(Report, PreparedFile, [this] { BuildReport(); }, *filter, ShowBeforeExport);
}

bool TReportFormFrame::LoadTemplate(const QString &fileName, const QString &builtIn) {
    if (!fileName.isEmpty() && QFileInfo::exists(fileName)) {
        try {
            Report.LoadTemplate(fileName);
            return true;
        } catch (const EReportError &error) {
            // A file that exists but fails to load is reported, and control then falls through to
            // the built-in template. An empty or missing name gets there without a message.
            MessengerOf(*this).ShowError(
                tr("The report template \"%1\" cannot be used (%2); the standard template is used.")
                    .arg(QDir::toNativeSeparators(fileName), error.Message()));
        }
    }
    // Outside the try, so a failure of the built-in template reaches the caller.
    Report.LoadTemplate(builtIn);
    return false;
}

void TReportFormFrame::PutPeriod(TReportParamsDialog &dialog) const {
    dialog.SetTimeFrom(UTCToLocal(PeriodStart));
    dialog.SetTimeTo(UTCToLocal(PeriodEnd));
    // These are bare pointers into the form's own arrays, so the dialog may use them only while
    // the form lives.
    dialog.ShiftStarts = shiftStarts_.data();
    dialog.ShiftEnds = shiftEnds_.data();
}
