#pragma once

#include "platform/datetime/DateTime.h"
#include "platform/report/ReportTemplate.h"
#include "workstation/map/geometry/Zones.h"
#include "workstation/reports/framework/PlaceCache.h"
#include "workstation/reports/framework/ReportRowsDataset.h"
#include "workstation/reports/fuel/FuelTotals.h"

#include <QCoreApplication>
#include <QImage>
#include <QSize>

#include <functional>
#include <optional>
#include <vector>

class TReport;

// What the fuel report keeps of one object: computed once per build,
// printed on the first page and drawn on the chart page.
struct TFuelObjectResult {
    quint64 ObjectId = 0;
    TFuelEventsResult Result; // its points dropped once computed
    TFuelTotals Totals;
};

// What the fuel template shows of the report being built.
struct TFuelReportState {
    TDateTime PeriodStart = 0; // UTC
    TDateTime PeriodEnd = 0;
    int FuelSystem = 0;
    bool OnlyLosses = false;
    bool EngineTimeAxis = false;
    QString GroupName;
    QString ObjectName;
    // Every object computed in this build, in print order.
    std::vector<TFuelObjectResult> Objects;
    // The object in print (an index into Objects), none between objects.
    std::optional<std::size_t> Current;
    // The rows of the object in print: the detail rows' source.
    std::vector<TFuelEventRow> Rows;

    const TFuelObjectResult *CurrentObject() const { return Current ? &Objects.at(*Current) : nullptr; }
    // The object in print becomes the one kept at `index`.
    void SetCurrent(std::size_t index);
    // Between objects: nothing in print.
    void ClearCurrent();
};

// The fuel report's rows dataset: the rows of the object in print.
class TFuelRowsDataset : public TReportRowsDataset<TFuelEventRow> {
public:
    explicit TFuelRowsDataset(const TFuelReportState &state);
    bool StopsOnReportTag() const override { return true; }
};

// The events of the fuel template: the bands each object prints (its rows
// numbered as they print, the headers, the totals block of its sensors),
// the values the template names, the captions, the place texts with the
// filling station, the place tags and the chart picture.
class TFuelReportEvents {
    Q_DECLARE_TR_FUNCTIONS(TChDschFReportFrm)

public:
    TFuelReportEvents(TReport &report, const TFuelReportState &state, const TFuelRowsDataset &rows);

    // The template kept with the program.
    static QString TemplateFile();

    QChar DecimalSeparator; // none: the page language's, at print
    TPlaceCache Places;
    // The object's chart at the view's size; none leaves the view empty.
    std::function<QImage(const TFuelObjectResult &object, QSize size)> DrawChart;

    // A new document: the filling station is a copy of the last geofence
    // when its name holds "АЗС"; places are looked up afresh.
    void BeginDoc(const TZonesList *zones);
    // Each object's record, before its computation: its rows count from 1.
    void ObjectRecord() { lineNumber_ = 0; }
    void BeginBand(TReport &report, TReportBand &band, bool &visible);
    void GetValue(const QString &name, TReportValue &value);
    void BeforePrint(QStringList &memo, TReportView &view) const;

    const std::optional<TZone> &StationZone() const { return stationZone_; }

private:
    QString Local(TDateTime utc) const;
    QString OneDecimal(double value) const;
    void Place(const TFuelEventRow &row, TReportValue &value);

    const TFuelReportState &state_;
    const TFuelRowsDataset &rows_;
    std::optional<TZone> stationZone_;
    QString dateTimeFormat_;
    int lineNumber_ = 0;
};
