#pragma once

#include "workstation/reports/framework/ReportFormFrame.h"
#include "workstation/reports/framework/ReportRowsDataset.h"
#include "workstation/reports/shifts/ShiftRows.h"
#include "workstation/reports/shifts/SmenSummRepExp.h"
#include "workstation/reports/shifts/ShiftTrackComputation.h"

#include <QStringList>

// "Shifts" (report kind 11): for one chosen day each vehicle's waybill
// shifts beside what its track registered during each shift (work,
// downtime, mileage, fuel used) and the deviations from the waybill. The
// shifts are read per object as the template reaches it, and each shift's
// track is loaded and computed just before its row prints.
class TSmensReportFrm : public TReportFormFrame {
    Q_OBJECT

public:
    // The factory's argument list of the trips reports.
    TSmensReportFrm(QWidget *owner, DbConnection *database, TReportPreview *preview, const QString &fileName,
                    const TProgressEvent &progress, const TStatusCallback &status, bool unused,
                    QTreeWidget *objectTree, DbQuery *trackQuery, DbTransaction *readTransaction,
                    TIMapShowForm *mapWindow, const QString &userFolder, const TShiftMinutes &shiftStarts,
                    const TShiftMinutes &shiftEnds, bool useHeight);

    static QString TemplateFile();

    DbConnection *Database;
    quint64 CurrentObjectId = 0;
    // The object in print's shifts and the objects' numbering.
    TObjectShifts Shifts;
    std::vector<TShiftRow> &Smens = Shifts.Smens;
    // What the track registered during the shift in print.
    TShiftTrackValues Registered;
    // The shift band's rows.
    TReportRowsDataset<TShiftRow> SmensDataSetS;
    // The objects whose shifts could not be read in the last build.
    QStringList UnreadObjects;
    // The spreadsheet export, for the form's whole life.
    std::unique_ptr<TSmensReportExp> Exporter;

    void EditParams() override;
    void Build() override;

protected:
    TReportExportFilter *PrepareExport() override;

private:
    void ObjectsDatasetNext(quint64 objectId, int index);
    void SmensDataSetSNext(int row);
    void Report8BeforePrint(QStringList &memo, TReportView &view);

    QString groupName_;
    QString objectName_;
    bool shiftStopped_ = false; // the shift in print was stopped while its hours loaded
};

// Makes kind 11 of the factory (the registered one by default) this report.
void RegisterShiftReport(TReportFactory *factory = nullptr);
