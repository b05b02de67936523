#pragma once

#include "platform/datetime/DateTime.h"
#include "platform/report/ReportDatasets.h"
#include "platform/report/ReportTemplate.h"
#include "workstation/reports/framework/PlaceCache.h"
#include "workstation/reports/framework/ReportRowsDataset.h"
#include "workstation/reports/safety/OverSpeedEpisodes.h"

#include <QCoreApplication>
#include <QStringList>

class TReport;

// What the over-speed template shows: the period, the limit, the geofences
// of the filter, and the object in print with its episodes.
struct TOverVelState {
    TDateTime PeriodStart = 0; // UTC
    TDateTime PeriodEnd = 0;
    int MaxVel = 60;
    QStringList ZoneNames; // of the filter, in its order; none: no filter
    quint64 ObjectId = 0;
    QString ObjectName;
    TOverSpeedRows Rows; // the object's episodes
};

// The chosen objects as the template's master rows: their fields ID and
// NAME are the object in print. The count ends the rows, and so does the
// report's stop counter.
class TOverVelObjectsSet : public TUserDataset {
public:
    explicit TOverVelObjectsSet(const TOverVelState &state);
    bool HasField(const QString &name) const override;
    TReportValue FieldValue(const QString &name) const override;

private:
    const TOverVelState &state_;
};

// The object's episodes as the template's detail rows; the stop counter ends them.
class TOverVelRowsDataset : public TReportRowsDataset<TOverSpeedRow> {
public:
    explicit TOverVelRowsDataset(const TOverVelState &state);
    bool StopsOnReportTag() const override { return true; }
};

// The events of the over-speed template: the values it names, the
// per-object and overall counters of its footers, the captions, the place
// tags and the geofence line.
class TOverVelEvents {
    Q_DECLARE_TR_FUNCTIONS(TOverVelReportFrm)

public:
    TOverVelEvents(const TOverVelState &state, const TOverVelRowsDataset &rows);

    // The template kept with the program.
    static QString TemplateFile();

    QChar DecimalSeparator; // none: the page language's, at print
    TPlaceCache Places;

    // A new document: the counters start over, the date-time format is the
    // desktop's of now and places are looked up afresh.
    void BeginDoc();
    void GetValue(const QString &name, TReportValue &value);
    void BeforePrint(QStringList &memo, TReportView &view);
    // The geofence band only with a filter; past the page's end a new page
    // before the next object.
    void BeginBand(TReport &report, TReportBand &band, bool &visible) const;

private:
    QString OneDecimal(double value) const;

    const TOverVelState &state_;
    const TOverVelRowsDataset &rows_;
    QString dateTimeFormat_;
    int objectCount_ = 0;
    float objectTopExcess_ = 0;
    int topCount_ = -1;
    QString topCountObject_;
    float topExcess_ = 0;
    QString topExcessObject_;
};
