#pragma once

#include "workstation/reports/fleetsummary/SummRep.h"
#include "workstation/reports/periodsummaries/SummYearRepExp.h"
#include "workstation/reports/periodsummaries/YearPeriod.h"

#include <vector>

// The yearly fleet summary (report kind 18, reached through a report list
// entry): under each chosen object of each chosen group, twelve month rows
// of one calendar year, each computed as the fleet summary's row over its
// month when the template's month band reaches it. The year and the
// objects come from a dialog of its own; templates, print and stop are the
// fleet summary's.
class TSummYearReportFrm : public TSummReportFrm {
    Q_OBJECT

public:
    // The factory's argument list of the trips reports.
    TSummYearReportFrm(QWidget *owner, DbConnection *database, TReportPreview *preview, const QString &fileName,
                       const TProgressEvent &progress, const TStatusCallback &status, bool unused,
                       QTreeWidget *objectTree, DbQuery *trackQuery, DbTransaction *readTransaction,
                       TIMapShowForm *mapWindow, const QString &userFolder, const TShiftMinutes &shiftStarts,
                       const TShiftMinutes &shiftEnds, bool useHeight);

    // The months of the object in print, walked under its band: those of
    // the year from the report period's start, which the earliest permitted
    // day may move into the year.
    TUserDataset MonthDataset{QStringLiteral("MonthDataset"), 12};
    std::vector<YearPeriod::TReportMonth> Months; // set as a document begins
    int Month = 0;       // the month in print, 0 for January
    QString MonthName;   // its printed name
    // The spreadsheet export, for the form's whole life.
    std::unique_ptr<TCommYearReportExp> YearExporter;

    // The yearly summary's built-in template, shipped beside the program.
    static QString YearTemplateFile();
    QString BuiltInTemplate() const override { return YearTemplateFile(); }

    void EditParams() override;

protected:
    // The period and the exporter.
    TReportExportFilter *PrepareExport() override;

private:
    void MonthDatasetNext(int row);
};

// Makes kind 18 of the factory (the registered one by default) this report.
void RegisterYearlySummaryReport(TReportFactory *factory = nullptr);
