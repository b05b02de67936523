#pragma once

#include "workstation/reports/framework/ReportFormFrame.h"
#include "workstation/reports/fuel/FuelChart.h"
#include "workstation/reports/fuel/FuelReportEvents.h"
#include "workstation/reports/fuel/FullChDshRepExp.h"

#include <memory>

// "Report on Fuel" (report kind 4): for every chosen object of every chosen
// group, the fills and drains of the chosen fuel system in the period
// (only the drains in the loss report) with their places, the object's
// totals by its level sensor or flow meter, and on a second page, when
// asked, its fuel chart. Each object is computed once per build, as the
// first page reaches it; the chart page draws what was kept.
class TChDschFReportFrm : public TReportFormFrame {
    Q_OBJECT

public:
    // The factory's argument list of the trips reports.
    TChDschFReportFrm(QWidget *owner, DbConnection *database, TReportPreview *preview, const QString &fileName,
                      const TProgressEvent &progress, const TStatusCallback &status, bool unused,
                      QTreeWidget *sourceTree, DbQuery *trackQuery, DbTransaction *readTransaction,
                      TIMapShowForm *mapWindow, const QString &userFolder, const TShiftMinutes &shiftStarts,
                      const TShiftMinutes &shiftEnds, bool useHeight);
    ~TChDschFReportFrm() override;

    // Kept between runs: the dialog does not store it.
    int &FuelSystem = State.FuelSystem;
    bool ShowFuelChart = false;
    bool &OnlyLosses = State.OnlyLosses;
    bool &UseMHtime = State.EngineTimeAxis;

    TFuelReportState State;
    TFuelRowsDataset DetailDataSet{State};
    TFuelReportEvents Events{Report, State, DetailDataSet};
    TFuelChart Chart;
    TChart &Chart2 = Chart.Chart2;
    TChartSeries *&MH_Series = Chart.MH_Series;
    TChartSeries *&FuelSeries = Chart.FuelSeries;
    QCPBars *&ValSeries = Chart.ValSeries;
    std::unique_ptr<TChDschFReportExp> SheetExport;

    void EditParams() override;
    void Build() override;

protected:
    TReportExportFilter *PrepareExport() override;

private:
    // The object of the record: computed on the first page, the kept
    // result on the chart page.
    void ObjectTurn(quint64 objectId, int index);
    void ComputeObject(quint64 objectId, int index);
    QImage DrawChart(const TFuelObjectResult &object, QSize size);

    // The chart page walks the objects again over what the first kept.
    bool replaying_ = false;
    std::size_t replayed_ = 0;
};

// Makes kind 4 of the factory (the registered one by default) this report.
void RegisterFuelReport(TReportFactory *factory = nullptr);
