/*
 * Prints a fuel summary with a row per object in one of two modes and offers it as a spreadsheet.
 * EditParams takes the groups and the cache choice from the dialog, Build hands the period to the
 * texts and starts the preparation, ComputeObjectRow fills Row for one object, and
 * Report8BeforePrint replaces a view's text from that row. The mode is fixed at construction and
 * reaches the texts, the calculation, the exporter and the name of the settings file.
 */
#include "workstation/reports/periodsummaries/SummRepDorv.h"

#include "workstation/core/ReportHourSource.h"
#include "workstation/reports/framework/CommRepParamEdit.h"
#include "workstation/reports/framework/ReportSettingsFile.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QTreeWidget>

#include <cmath>

// Q_INIT_RESOURCE declares a function of its own, so it has to be used outside any namespace; this
// wrapper at global scope provides the place.
static void InitSummariesResources() { Q_INIT_RESOURCE(summaries); }

// A mode other than 1 gives the haulage form. The unnamed bool only keeps the argument list in
// step with the factory's.
TSummReportFrmDorv::TSummReportFrmDorv(QWidget *owner, DbConnection *database, TReportPreview *preview,
                                       const QString &fileName, const TProgressEvent &progress,
                                       const TStatusCallback &status, bool, QTreeWidget *objectTree,
                                       DbQuery *trackQuery, DbTransaction *readTransaction,
                                       TIMapShowForm *mapWindow, const QString &userFolder,
                                       const TShiftMinutes &shiftStarts, const TShiftMinutes &shiftEnds,
                                       bool useHeight, int mode)
    : TObjectRowsForm(owner, database, preview, fileName, progress, status, objectTree, trackQuery, readTransaction,
                      mapWindow, userFolder, shiftStarts, shiftEnds, useHeight),
      Mode(mode == 1 ? TVariantMode::Technology : TVariantMode::Haulage), userFolder_(userFolder) {
    // Must precede LoadTemplate: the template's path lies in the compiled resources, which may not
    // be registered yet when they come from a static library.
    InitSummariesResources();
    Texts.Mode = Mode;
    LoadTemplate(QString(), TemplateFile());
    // A name not listed here leaves the value as the report passed it.
    Report.OnGetValue = [this](const QString &name, TReportValue &value) {
        if (name == QLatin1String("L_GROUPNAME"))
            value = TReportValue::Text(tr("Division:"));
        else if (name == QLatin1String("GROUPNAME"))
            value = TReportValue::Text(groupName_);
    };
    Report.OnBeforePrint = [this](QStringList &memo, TReportView &view) { Report8BeforePrint(memo, view); };
    Exporter = std::make_unique<TCommReportExpDorv>(this, SheetBaseName());
    Exporter->OnStatus = status;
    Exporter->ReportMode = Mode;
}

QString TSummReportFrmDorv::TemplateFile() { return QStringLiteral(":/summariesreports/SummRepDorv.xml"); }

QString TSummReportFrmDorv::ModeSettingsFile() const {
    return ReportSettingsFile::ReportsFolder(userFolder_) +
           (Mode == TVariantMode::Technology ? QStringLiteral("/Dorv2.rpi") : QStringLiteral("/Dorv1.rpi"));
}

void TSummReportFrmDorv::Report8BeforePrint(QStringList &memo, const TReportView &view) const {
    if (const std::optional<QString> text = Texts.Text(view.Name, Row, objectName_))
        memo = QStringList{*text};
}

// The template the dialog names is kept in the settings but never used.
void TSummReportFrmDorv::EditParams() {
    TCommRepPForm dialog(Owner());
    const QString settings = ModeSettingsFile();
    RunParamsDialog(
        dialog,
        [&](TCommRepPForm &filled) {
            // Stands in when the form has no object tree, since the dialog takes a reference.
            const QTreeWidget noTree;
            PutPeriod(filled);
            filled.FillObjectsTree(ObjectTree ? *ObjectTree : noTree, MapObjects());
            filled.LoadSettings(settings);
            // The fraction of a date is its time of day, so 45000.75 becomes 45000 and the
            // earliest day can be chosen whole.
            filled.SetMinDate(std::floor(EarliestDate));
        },
        [&](TCommRepPForm &accepted) {
            IgnoreCache = !accepted.UseCach->isChecked();
            Walk.ChooseGroups(*accepted.ObjectsTree);
            // Writing a file does not create its folder, so the reports folder is made first.
            QDir().mkpath(QFileInfo(settings).path());
            accepted.SaveSettings(settings);
        });
}

void TSummReportFrmDorv::Build() {
    // The texts keep their own copy of the period, which has to be current before the bands are
    // prepared.
    Texts.PeriodStart = PeriodStart;
    Texts.PeriodEnd = PeriodEnd;
    ClearObjectInPrint();
    PrepareAndSave();
}

TReportExportFilter *TSummReportFrmDorv::PrepareExport() {
    // The exporter outlives a single build, so it gets the period anew for each export; otherwise
    // it would write that of an earlier one.
    Exporter->PeriodStart = PeriodStart;
    Exporter->PeriodEnd = PeriodEnd;
    return Exporter.get();
}

void TSummReportFrmDorv::ClearRow() { Row = TVariantRow{}; }

bool TSummReportFrmDorv::ComputeObjectRow(quint64 objectId) {
    // Without an hour source nothing is computed, and true keeps this from counting as a stop.
    // False is returned only when the summary was stopped.
    if (!HourSource)
        return true;
    const auto found = MapObjects().find(objectId);
    TVariantObjectSummary summary(*HourSource);
    summary.Hooks = HourHooks();
    summary.Odometer = [this](quint64 id, TDateTime date) { return DataValues().Odometer(id, date); };
    TVariantRequest request;
    request.ObjectId = objectId;
    request.From = PeriodStart;
    request.To = PeriodEnd;
    request.Mode = Mode;
    request.HeightOption = UseHeight;
    request.NoCache = IgnoreCache;
    request.CacheRoot = CacheFolder;
    // This has to be a named variable: it lives until the method returns and so spans the loading
    // below, while a temporary would end at once.
    const TReportObjectWalk::THoursLoading loading(Walk);
    // An object missing from the map is passed as null; its id still travels in the request.
    summary.LoadObjectSummary(found == MapObjects().end() ? nullptr : &found->second, request);
    Row = summary.Row;
    return !summary.Stopped;
}

void RegisterVariantSummaryReports(TReportFactory *factory) {
    TReportFactory &target = factory ? *factory : TReportFactory::Registered();
    // Mode 0 becomes kind 12 and mode 1 kind 13. The creator captures the mode by value, since it
    // is called long after the loop has ended, and appends it to the factory's arguments.
    for (const int mode : {0, 1})
        target.Register(12 + mode, ReportCreator::Trips([mode](auto &&...arguments) -> TComForm * {
                            return new TSummReportFrmDorv(std::forward<decltype(arguments)>(arguments)..., mode);
                        }));
}
