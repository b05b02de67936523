#pragma once

#include "platform/report/ReportTemplate.h"
#include "workstation/reports/framework/PlaceCache.h"
#include "workstation/reports/framework/ReportRowsDataset.h"
#include "workstation/reports/fuel/FuelChart.h"
#include "workstation/reports/tanker/TankerComputation.h"

#include <QCoreApplication>

// What the tanker page shows of the report being built.
struct TTankerState {
    TDateTime PeriodFrom = 0; // UTC
    TDateTime PeriodTo = 0;
    QString ObjectLabel; // "<id> text"
    quint64 ObjectId = 0;
    bool ShowColor = true;
    bool ShowFuelChart = false;
    bool ShowExpected = false; // the expected level on the chart
    TTankerResult Result;
    // Set as each document begins.
    QString DateTimeFormat;
};

// The result rows as the template's master dataset "GivingDS".
class TGivingDataset : public TReportRowsDataset<TRezRow> {
public:
    explicit TGivingDataset(const std::vector<TRezRow> &rows);
};

// The events of the tanker template: the values it names, the type texts,
// row colours and place tags of the rows, the captions, the summary's child
// by the fuel sensors and the chart picture, drawn from the results at
// every preparation; the chart page prints only when chosen.
class TTankerPage {
    Q_DECLARE_TR_FUNCTIONS(TFuelReport2Frm)

public:
    TTankerPage(TTankerState &state, const TGivingDataset &rows);

    static QString TemplateFile();
    // A row's fill: white without colours, else by kind (0x00BBGGRR).
    static TColor RowColor(bool showColor, int kind);

    TPlaceCache Places;
    TFuelChart Chart;

    void BeginDoc();
    void BeginTemplatePage(int page, bool &visible) const;
    void BeginBand(TReportBand &band, bool &visible) const;
    void GetValue(const QString &name, TReportValue &value);
    void BeforePrint(QStringList &memo, TReportView &view);

private:
    QString LevelTotal(float litres) const;

    TTankerState &state_;
    const TGivingDataset &rows_;
};
