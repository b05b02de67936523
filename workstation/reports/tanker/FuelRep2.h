#pragma once

#include "workstation/reports/framework/ReportFormFrame.h"
#include "workstation/reports/tanker/FuelRep2Exp.h"
#include "workstation/reports/tanker/TankerPage.h"

#include <memory>

// "Bowser" (report kind 14): one fuel tanker over the period: the fills of
// its tank, the fuel it issued by its dispensing counter, the book level
// and, on a landscape page when chosen, its level over engine time.
class TFuelReport2Frm : public TReportFormFrame {
    Q_OBJECT

public:
    // The factory's argument list of the trips reports.
    TFuelReport2Frm(QWidget *owner, DbConnection *database, TReportPreview *preview, const QString &fileName,
                    const TProgressEvent &progress, const TStatusCallback &status, bool unused,
                    QTreeWidget *objectTree, DbQuery *trackQuery, DbTransaction *readTransaction,
                    TIMapShowForm *mapWindow, const QString &userFolder, const TShiftMinutes &shiftStarts,
                    const TShiftMinutes &shiftEnds, bool useHeight);
    ~TFuelReport2Frm() override;

    // The dialog's choices; losses are never listed.
    TTankerRequest Request;
    bool ShowMinus = false;
    TTankerState State;
    TTankerResult &Result = State.Result;
    TGivingDataset GivingDS{State.Result.Rows};
    TTankerPage Page{State, GivingDS};
    std::unique_ptr<TFuelReport2FrmExp> SheetExport;

    void EditParams() override;
    // After a dialog's OK the object is computed first; then the report is
    // prepared and kept in the prepared file.
    void Build() override;
    // The object's rows, totals and chart data afresh.
    void RunComputation();

protected:
    TReportExportFilter *PrepareExport() override;

private:
    bool computePending_ = false;
};

// Makes kind 14 of the factory (the registered one by default) this report.
void RegisterTankerReport(TReportFactory *factory = nullptr);
