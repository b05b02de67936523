#pragma once

#include "platform/report/ReportTemplate.h"
#include "platform/report/ReportTypes.h"
#include "workstation/reports/workload/WorkloadComputation.h"

#include <QCoreApplication>
#include <QImage>

#include <functional>

class TReportDataset;

// The events of the workload template: the values it names, the captions,
// the hour cells of the row in print and the group's two pictures.
class TWorkloadEvents {
    Q_DECLARE_TR_FUNCTIONS(TLoadingForm2)

public:
    TWorkloadEvents(const TWorkloadComputation &workload, const TReportDataset &days);

    // The template kept with the program.
    static QString TemplateFile();

    // When the build began, local time: every page's header tells it.
    TDateTime BuiltAt = 0;
    QString GroupName;
    QString GroupKey; // tags the group's line, so an export finds the group's charts by it

    void GetValue(const QString &name, TReportValue &value) const;
    void BeforePrint(QStringList &memo, TReportView &view) const;
    // The group's minute chart, drawn as its footer begins.
    void FillMinuteChart();

private:
    int Record() const; // of the row in print, from 0

    const TWorkloadComputation &workload_;
    const TReportDataset &days_;
    QImage minuteChart_;
};
