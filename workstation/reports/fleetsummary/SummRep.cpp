/*
 * Prints one row per chosen object: ComputeObjectRow fills Values through ComputeSummary, and the
 * template then reads them by name through Variables. Values, the object id and the period are
 * shared with the printing callbacks, so they must be set before a band prints. A derived form can
 * instead place its own rows under each object with WalkRowsUnderObjects and ComputeRow.
 * EditParams takes the template, groups and cache choice, Build starts the printing, and
 * PrepareExport fits the spreadsheet layout to the template.
 */
#include "workstation/reports/fleetsummary/SummRep.h"

#include "platform/folders/DataFolders.h"
#include "workstation/core/ReportHourSource.h"
#include "workstation/reports/framework/CommRepParamEdit.h"
#include "workstation/reports/framework/TemplateCopy.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QTreeWidget>

#include <algorithm>
#include <cmath>

TSummReportFrm::TSummReportFrm(QWidget *owner, DbConnection *database, TReportPreview *preview,
                               const QString &fileName, const TProgressEvent &progress,
                               const TStatusCallback &status, bool, QTreeWidget *objectTree, DbQuery *trackQuery,
                               DbTransaction *readTransaction, TIMapShowForm *mapWindow, const QString &userFolder,
                               const TShiftMinutes &shiftStarts, const TShiftMinutes &shiftEnds, bool useHeight)
    : TSummReportFrm(owner, database, preview, fileName, progress, status, objectTree, trackQuery, readTransaction,
                     mapWindow, userFolder, shiftStarts, shiftEnds, useHeight, TemplateFile(),
                     TSummaryVariables::FleetSummary()) {}

TSummReportFrm::TSummReportFrm(QWidget *owner, DbConnection *database, TReportPreview *preview,
                               const QString &fileName, const TProgressEvent &progress,
                               const TStatusCallback &status, QTreeWidget *objectTree, DbQuery *trackQuery,
                               DbTransaction *readTransaction, TIMapShowForm *mapWindow, const QString &userFolder,
                               const TShiftMinutes &shiftStarts, const TShiftMinutes &shiftEnds, bool useHeight,
                               const QString &builtInTemplate, TSummaryVariables::TVocabulary vocabulary)
    : TObjectRowsForm(owner, database, preview, fileName, progress, status, objectTree, trackQuery, readTransaction,
                      mapWindow, userFolder, shiftStarts, shiftEnds, useHeight),
      Variables(std::move(vocabulary)) {
    // The built-in template comes as an argument because a virtual call to BuiltInTemplate() from
    // this constructor would reach this class's version, not a derived form's.
    LoadTemplate(QString(), builtInTemplate);
    Report.OnGetValue = [this](const QString &name, TReportValue &value) { Variables.GetValue(name, value); };

    // Values is handed over by address and the names, record and odometer as callbacks, so the
    // variables read the state at the moment of printing. Values must therefore be overwritten in
    // place.
    TSummarySources &sources = Variables.Sources;
    sources.Values = &Values;
    sources.GroupName = [this] { return groupName_; };
    sources.ObjectName = [this] { return objectName_; };
    sources.ObjectRecord = [this] { return CurrentObjectRecord(); };
    sources.Odometer = [this](quint64 objectId, TDateTime date) { return DataValues().Odometer(objectId, date); };

    Exporter = std::make_unique<TCommReportExp>(this, SheetBaseName());
    Exporter->OnStatus = status;
}

QString TSummReportFrm::TemplateFile() { return ProgramFolder() + QStringLiteral("/Reports/SummReport.xml"); }

QString TSummReportFrm::TemplateFolder() const {
    return QFileInfo(ReportFileName).path() + QStringLiteral("/SummReportFrm");
}

QString TSummReportFrm::PreparedTemplateFolder() const {
    MakeTemplateFolder(TemplateFolder(), ProgramFolder() + QStringLiteral("/templates/SummReportFrm"));
    return TemplateFolder();
}

int TSummReportFrm::ExportLayoutForTemplate(const QString &name) {
    // Order matters where one marker contains another: "summarymho_1.xml" also contains
    // "summarymh" and would get 4 instead of 2 if that marker stood first.
    static const std::pair<const char *, int> markers[] = {
        {"Tavex", 1},     {"tavex", 1},     {"summarymho", 2},  {"summaryadd", 3},
        {"summarymh", 4}, {"summaryA1", 5}, {"SummarySMPL", 6},
    };
    for (const auto &[marker, layout] : markers)
        if (name.contains(QLatin1String(marker)))
            return layout;
    return 0;
}

const TSMovePoint *TSummReportFrm::CurrentObjectRecord() const {
    const auto found = MapObjects().find(CurrentObjectId);
    return found == MapObjects().end() ? nullptr : &found->second;
}

void TSummReportFrm::EditParams() {
    TCommRepPForm dialog(Owner());
    const QString settings = SettingsFile();
    RunParamsDialog(
        dialog,
        [&](TCommRepPForm &filled) {
            const QTreeWidget noTree;
            PutPeriod(filled);
            filled.FillObjectsTree(ObjectTree ? *ObjectTree : noTree, MapObjects());
            filled.OpenDialog1.InitialDir = PreparedTemplateFolder();
            filled.LoadSettings(settings);
            filled.SetMinDate(std::floor(EarliestDate));
        },
        [&](TCommRepPForm &accepted) {
            const QString chosen = accepted.OpenDialog1.FileName;
            // The name is kept just when LoadTemplate accepts the choice; otherwise it is emptied,
            // which makes PrepareExport take the built-in layout. BuiltInTemplate() is virtual
            // here, so a derived form passes its own template.
            TemplateName = LoadTemplate(chosen, BuiltInTemplate()) ? QFileInfo(chosen).fileName() : QString();
            IgnoreCache = !accepted.UseCach->isChecked();
            Walk.ChooseGroups(*accepted.ObjectsTree);
            accepted.SaveSettings(settings);
        });
}

void TSummReportFrm::Build() {
    // The period and firm name are plain copies, unlike the callbacks, so they are refreshed
    // before PrepareAndSave; otherwise the variables would show those of the build before.
    Variables.Sources.PeriodStart = PeriodStart;
    Variables.Sources.PeriodEnd = PeriodEnd;
    Variables.Sources.FirmName = DataValues().FirmName;
    ClearObjectInPrint();
    PrepareAndSave();
}

TReportExportFilter *TSummReportFrm::PrepareExport() {
    Exporter->Layout = TemplateName.isEmpty() ? BuiltInTemplateLayout : ExportLayoutForTemplate(TemplateName);
    Exporter->PeriodStart = PeriodStart;
    Exporter->PeriodEnd = PeriodEnd;
    return Exporter.get();
}

void TSummReportFrm::ClearRow() { Values = TSummaryValues{}; }

bool TSummReportFrm::ComputeObjectRow(quint64 objectId) {
    Variables.Sources.ObjectId = objectId;
    TObjectSummaryRequest request;
    request.From = PeriodStart;
    // A period that runs into today ends where the clock is: the part not yet
    // run is no time parked, as in the summary by days.
    request.To = std::clamp(NowUtc(), PeriodStart, PeriodEnd);
    request.ObjectId = objectId;
    return ComputeSummary(request);
}

bool TSummReportFrm::ComputeSummary(TObjectSummaryRequest request) {
    // Without an hour source this counts as a success and leaves Values as the caller had them.
    if (!HourSource)
        return true;
    const auto found = MapObjects().find(request.ObjectId);
    TObjectSummary summary(*HourSource);
    summary.Hooks = HourHooks();
    // Set after HourHooks() is assigned, since that assignment replaces the whole set of hooks.
    summary.Hooks.NowUtc = NowUtc;
    request.HeightOption = UseHeight;
    request.NoCache = IgnoreCache;
    request.CacheRoot = CacheFolder;
    // Named so that it lives until the method returns and spans the loading below; an unnamed
    // temporary would end at once.
    const TReportObjectWalk::THoursLoading loading(Walk);
    summary.LoadObjectSummary(found == MapObjects().end() ? nullptr : &found->second, request);
    // Copied even when the loading was stopped, so callers must go by the returned flag and not by
    // Values.
    Values = summary;
    return !summary.Stopped;
}

void TSummReportFrm::WalkRowsUnderObjects(TUserDataset &rows, std::function<void(int row)> next) {
    Report.AddDataset(&rows);
    rows.OnFirst = [this, next] {
        rowStopped_ = false;
        next(0);
    };
    // The flag is cleared before the row is computed, so one stopped row does not hide the next.
    // `rows` is captured by reference and must outlive the report's use of these handlers.
    rows.OnNext = [this, next, &rows] {
        rowStopped_ = false;
        next(rows.RecNo());
    };
    // Hides just the bands tied to this dataset; the object's own band is left as it is.
    Report.OnBeginBand = [this, &rows](TReportBand &band, bool &visible) {
        if (rowStopped_ && band.Dataset == rows.Name())
            visible = false;
    };
    Walk.OnObject = [this](quint64 objectId, int index) {
        objectName_ = Walk.Lists.ObjectText(index);
        CurrentObjectId = objectId;
        Variables.Sources.ObjectId = objectId;
    };
}

bool TSummReportFrm::ComputeRow(TObjectSummaryRequest request) {
    // Callers need not set the object: Walk.OnObject has already stored the one in print.
    request.ObjectId = CurrentObjectId;
    rowStopped_ = !ComputeSummary(request);
    if (rowStopped_)
        ++Report.Tag;
    return !rowStopped_;
}

void RegisterFleetSummaryReport(TReportFactory *factory) {
    (factory ? *factory : TReportFactory::Registered()).Register(9, ReportCreator::TripsForm<TSummReportFrm>());
}
