#pragma once

#include "workstation/core/DescriptionRecords.h"
#include "workstation/reports/framework/PlaceCache.h"
#include "workstation/reports/framework/ReportFormFrame.h"
#include "workstation/reports/framework/ReportRowsDataset.h"
#include "workstation/reports/shifts/DriverAssignments.h"
#include "workstation/reports/shifts/DriverRepParamEdit.h"

#include <functional>
#include <memory>

class TDriverRegistrationQuery;
class TDriverReportExp;

// "Driver assignments" (report kind 16, reached through a report list
// entry): for each chosen driver the periods the driver was registered on
// the chosen objects, from the server's driver registrations. The
// registrations are loaded and paired before the report prepares, so a
// driver without assignments is no master row.
class TDriverReportFrm : public TReportFormFrame {
    Q_OBJECT

public:
    // The factory's argument list of the trips reports.
    TDriverReportFrm(QWidget *owner, DbConnection *database, TReportPreview *preview, const QString &fileName,
                     const TProgressEvent &progress, const TStatusCallback &status, bool unused,
                     QTreeWidget *objectTree, DbQuery *trackQuery, DbTransaction *readTransaction,
                     TIMapShowForm *mapWindow, const QString &userFolder, const TShiftMinutes &shiftStarts,
                     const TShiftMinutes &shiftEnds, bool useHeight);
    ~TDriverReportFrm() override;

    static QString TemplateFile();

    DbConnection *Database;
    // The driver map the report window handed over, copied at each edit.
    TDriverInfoMap Drivers;
    const int MaxVelocity = 60;
    const float MaxAcceleration = 0.1f;
    const float MaxDeceleration = 0.1f;
    int NumRegistration = 0; // never counted

    std::vector<TChosenDriver> ChosenDrivers; // dialog order
    std::vector<quint64> ChosenObjects;       // tree order
    TDriverRegistrations Registrations;       // in time order, equal times as loaded
    std::vector<TAssignment> Assignments;     // by driver, each in start order
    // The master rows: the chosen drivers with assignments, in dialog order.
    std::vector<TChosenDriver> DriverRows;
    TUserDataset DriversDataset{QStringLiteral("DriversDataset"), 0};
    // The driver in print's assignments.
    std::vector<TAssignment> DriverAssignments;
    TReportRowsDataset<TAssignment> DetailDataSet;
    TPlaceCache Places;
    // The clock of the open assignments' end.
    std::function<TDateTime()> NowUtc = NowUTC;
    // The spreadsheet export, for the form's whole life; it exports the
    // prepared report without showing it again.
    std::unique_ptr<TDriverReportExp> Exporter;

    void EditParams() override;
    void Build() override;
    // Ends the loading between two queries; the report shows what was loaded.
    void StopGeneration() override;

    // The object's registrations of the element (a driver, or 0 for the
    // ends) within the period, bounds excluded, added to Registrations;
    // nothing for an object the map does not know.
    void LoadDriverRegistrations(int element, quint64 objectId);

protected:
    TReportExportFilter *PrepareExport() override;

private:
    void LoadAssignments();
    void DriverAt(int index);
    void Report8GetValue(const QString &name, TReportValue &value);

    std::unique_ptr<TDriverRegistrationQuery> registrationQuery_;
    bool stopRequested_ = false;
    int queries_ = 0; // the queries of the build so far
};

// Makes kind 16 of the factory (the registered one by default) this report.
void RegisterDriverReport(TReportFactory *factory = nullptr);
