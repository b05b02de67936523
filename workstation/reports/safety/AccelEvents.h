#pragma once

#include "platform/datetime/DateTime.h"
#include "platform/report/ReportTemplate.h"
#include "workstation/reports/framework/ReportRowsDataset.h"
#include "workstation/reports/safety/AccelScoring.h"

#include <QCoreApplication>

#include <vector>

// What the road safety template shows: the period, the limits and the rows,
// kept in ascending score.
struct TAccelState {
    TDateTime PeriodStart = 0; // UTC
    TDateTime PeriodEnd = 0;
    TAccelLimits Limits;
    std::vector<TAccelRow> Rows;

    // Equal scores keep the order they were computed in.
    void AddRow(TAccelRow row);
};

// The rows for the row band, fields by their column names.
class TAccelRowsDataset : public TReportRowsDataset<TAccelRow> {
public:
    explicit TAccelRowsDataset(const TAccelState &state);
};

// The events of the road safety template: the values it names and the
// translated captions.
class TAccelEvents {
    Q_DECLARE_TR_FUNCTIONS(TAccelReportFrm)

public:
    TAccelEvents(const TAccelState &state, const TAccelRowsDataset &rows);

    // The template kept with the program.
    static QString TemplateFile();

    QChar DecimalSeparator; // none: the page language's, at print

    void GetValue(const QString &name, TReportValue &value) const;
    void BeforePrint(QStringList &memo, TReportView &view) const;

private:
    QString OneDecimal(double value) const;

    const TAccelState &state_;
    const TAccelRowsDataset &rows_;
};
