#pragma once

#include "workstation/reports/fleetsummary/DriverRegistrationQuery.h"
#include "workstation/reports/fleetsummary/SummRep.h"
#include "workstation/reports/fleetsummary/SummRepByDayExp.h"
#include "workstation/reports/objectsummary/DayRows.h"

// "По дням" (report kind 15): the fleet summary split by day. Under each
// chosen object of each chosen group the template's day band prints one row
// per local date of the period, computed as the band reaches it, with the
// day's average speed and the drivers registered on the object that day.
// The dialog, templates, build, preview, print and stop are the fleet
// summary's.
class TSummByDayReportFrm : public TSummReportFrm {
    Q_OBJECT

public:
    // The factory's argument list of the trips reports.
    TSummByDayReportFrm(QWidget *owner, DbConnection *database, TReportPreview *preview, const QString &fileName,
                        const TProgressEvent &progress, const TStatusCallback &status, bool unused,
                        QTreeWidget *objectTree, DbQuery *trackQuery, DbTransaction *readTransaction,
                        TIMapShowForm *mapWindow, const QString &userFolder, const TShiftMinutes &shiftStarts,
                        const TShiftMinutes &shiftEnds, bool useHeight);

    // The days of the object in print, walked under its band.
    TUserDataset DateDataset{QStringLiteral("DateDataset"), 0};
    TSummaryDays Days;   // the period's days, counted as a document begins
    int DayNumber = 0;   // the local date of the day in print
    TDayDrivers Drivers; // the drivers of the day in print
    TDriverRegistrations ByDriverList; // the day's registrations in object time
    TDriverRegistrationQuery Registrations;
    // The spreadsheet export, for the form's whole life.
    std::unique_ptr<TCommReportByDayExp> DayExporter;

    int FirstDayNumber() const { return Days.FirstDayNumber(); }
    // The built-in template of the summary by days, shipped beside the program.
    static QString DayTemplateFile();
    QString BuiltInTemplate() const override { return DayTemplateFile(); }
    // The spreadsheet layout a template's file name asks for: 1 for "Day2"
    // (case-sensitive), else 0.
    static int ExportLayoutForTemplate(const QString &name);

protected:
    // The layout the template's name asks for, the period, and the exporter.
    TReportExportFilter *PrepareExport() override;

private:
    void DateDatasetNext(int day);
    void LoadDriverRegistrations(quint64 objectId, TDateTime from, TDateTime to);

};

// Makes kind 15 of the factory (the registered one by default) this report.
void RegisterSummaryByDaysReport(TReportFactory *factory = nullptr);
