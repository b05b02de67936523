/*
 * Prints the yearly summary as a fleet summary with a level of month rows under each object.
 * EditParams takes the template and the objects from the dialog. When a document begins, the
 * months are worked out from PeriodStart, and MonthDatasetNext then fills one row per month
 * through the inherited ComputeRow. The months have to be set before the first row is asked for,
 * since both the row count and each row's bounds come from them.
 */
#include "workstation/reports/periodsummaries/SummYearRep.h"

#include "platform/folders/DataFolders.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/reports/periodsummaries/SummYearParamEdit.h"
#include "workstation/reports/periodsummaries/YearlySummaryValues.h"

#include <QFileInfo>
#include <QTreeWidget>

TSummYearReportFrm::TSummYearReportFrm(QWidget *owner, DbConnection *database, TReportPreview *preview,
                                       const QString &fileName, const TProgressEvent &progress,
                                       const TStatusCallback &status, bool, QTreeWidget *objectTree,
                                       DbQuery *trackQuery, DbTransaction *readTransaction,
                                       TIMapShowForm *mapWindow, const QString &userFolder,
                                       const TShiftMinutes &shiftStarts, const TShiftMinutes &shiftEnds,
                                       bool useHeight)
    : TSummReportFrm(owner, database, preview, fileName, progress, status, objectTree, trackQuery, readTransaction,
                     mapWindow, userFolder, shiftStarts, shiftEnds, useHeight, YearTemplateFile(),
                     YearlySummaryVocabulary()) {
    // The capture is evaluated before the assignment, so next holds the handler installed so far;
    // without that call its work at the start of a document would be lost.
    Report.OnBeginDoc = [this, next = Report.OnBeginDoc] {
        if (next)
            next();
        Months = YearPeriod::MonthsFrom(PeriodStart);
        // Replaces the dataset's initial 12, so a period that starts later in the year prints only
        // the months it has.
        MonthDataset.RangeEndCount = int(Months.size());
    };
    WalkRowsUnderObjects(MonthDataset, [this](int month) { MonthDatasetNext(month); });
    YearExporter = std::make_unique<TCommYearReportExp>(this, SheetBaseName());
    YearExporter->OnStatus = status;
}

QString TSummYearReportFrm::YearTemplateFile() {
    return ProgramFolder() + QStringLiteral("/Reports/SummYearReport.xml");
}

void TSummYearReportFrm::EditParams() {
    TSummYearRepPForm dialog(Owner());
    const QString settings = SettingsFile();
    RunParamsDialog(
        dialog,
        [&](TSummYearRepPForm &filled) {
            const QTreeWidget noTree;
            filled.FillObjectTree(ObjectTree ? *ObjectTree : noTree, MapObjects());
            filled.OpenDialog1.InitialDir = PreparedTemplateFolder();
            filled.LoadParams(settings);
            filled.FillYearList(EarliestDate);
        },
        [&](TSummYearRepPForm &accepted) {
            const QString chosen = accepted.OpenDialog1.FileName;
            // Only the bare file name is kept, and it is empty when LoadTemplate returns false.
            TemplateName = LoadTemplate(chosen, BuiltInTemplate()) ? QFileInfo(chosen).fileName() : QString();
            IgnoreCache = false;
            // The marks have to be taken over here, while the dialog, a local of this method,
            // still exists.
            Walk.ChooseGroups(*accepted.ObjectsTree);
            accepted.SaveParams(settings);
        });
}

TReportExportFilter *TSummYearReportFrm::PrepareExport() {
    // The exporter outlives single documents, so it is given the current period before each
    // export. The form keeps ownership of the returned pointer.
    YearExporter->PeriodStart = PeriodStart;
    YearExporter->PeriodEnd = PeriodEnd;
    return YearExporter.get();
}

// Leaves the previous month's values in place when the row is out of range or the walk has been
// stopped.
void TSummYearReportFrm::MonthDatasetNext(int row) {
    if (row >= int(Months.size()) || Walk.Stopped())
        return;
    const YearPeriod::TReportMonth &month = Months[std::size_t(row)];
    // The row number is not the month: if the period starts in March, row 0 has index 2.
    Month = month.Index;
    MonthName = YearPeriod::MonthName(month.Index);
    Variables.Sources.MonthStart = month.Bounds.From;
    Variables.Sources.MonthName = MonthName;
    // Cleared first, so that no figure of the previous month or object can stay in this row.
    Values = TSummaryValues{};
    Walk.Pump();
    // An object the map does not hold gets zero rows.
    TObjectSummaryRequest request;
    request.From = month.Bounds.From;
    request.To = month.Bounds.To;
    request.Texts = TSummaryTexts::Month;
    request.MonthName = MonthName;
    request.Announce = row == 0; // each -1 holds the report window a moment
    ComputeRow(request);
}

void RegisterYearlySummaryReport(TReportFactory *factory) {
    (factory ? *factory : TReportFactory::Registered()).Register(18, ReportCreator::TripsForm<TSummYearReportFrm>());
}
