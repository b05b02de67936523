#pragma once

#include "workstation/reports/framework/ReportRowsDataset.h"

#include "platform/datetime/DateTime.h"
#include "platform/report/ReportTemplate.h"
#include "workstation/reports/objectdays/LoadingComputation.h"

#include <QCoreApplication>

class TReport;

// What the loading template shows of the report being built: the period,
// the group and object in print and the object's loading.
struct TLoadingState {
    TDateTime PeriodFrom = 0; // UTC
    TDateTime PeriodTo = 0;
    QString GroupName;
    QString ObjectName;
    quint64 ObjectId = 0;
    TLoadingResult Result;
};

// The object's day rows for the day band, fields by their column names.
class TLoadingDaysDataset : public TReportRowsDataset<TLoadingDayRow> {
public:
    TLoadingDaysDataset(QString name, const TLoadingState &state);
};

// The events of the loading template: the values it names, the captions and
// the object's tag as views print, the bar widths of a day row and the page
// break before a group or object that would begin low on a page.
class TLoadingEvents {
    Q_DECLARE_TR_FUNCTIONS(TLoadingForm)

public:
    TLoadingEvents(TReport &report, const TLoadingState &state, const TLoadingDaysDataset &days);

    // The template kept with the program.
    static QString TemplateFile();

    void GetValue(const QString &name, TReportValue &value) const;
    void BeforePrint(QStringList &memo, TReportView &view) const;
    void BeginBand(TReportBand &band, bool &visible) const;

    // A bar's width for a share of a day: a whole day is 72 pixels.
    static double BarWidth(double days, bool capped);

private:
    TReport &report_;
    const TLoadingState &state_;
    const TLoadingDaysDataset &days_;
};
