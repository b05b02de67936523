#pragma once

#include "platform/report/Report.h"
#include "workstation/reports/framework/ObjectRowsForm.h"
#include "workstation/reports/periodsummaries/SummRepDorvExp.h"

#include <memory>
#include "workstation/reports/periodsummaries/VariantObjectSummary.h"
#include "workstation/reports/periodsummaries/VariantRowTexts.h"

// "Cargo haulage report" (report kind 12, mode 0) and "Report on
// technology" (kind 13, mode 1): a waybill-style row per chosen object of
// each chosen group over the period: odometer, fuel at exit and entry,
// fueled and consumed, the norm against the rate per 100 km (mode 0) or
// per engine hour (mode 1), the economy, and the mileage or engine hours.
// Each object is computed as its band comes; the built-in template is the
// only one. Each mode keeps its parameters in a settings file of its own.
class TSummReportFrmDorv : public TObjectRowsForm {
    Q_OBJECT

public:
    // The factory's argument list of the trips reports, then the mode.
    TSummReportFrmDorv(QWidget *owner, DbConnection *database, TReportPreview *preview, const QString &fileName,
                       const TProgressEvent &progress, const TStatusCallback &status, bool unused,
                       QTreeWidget *objectTree, DbQuery *trackQuery, DbTransaction *readTransaction,
                       TIMapShowForm *mapWindow, const QString &userFolder, const TShiftMinutes &shiftStarts,
                       const TShiftMinutes &shiftEnds, bool useHeight, int mode);

    const TVariantMode Mode;
    // The row of the object in print.
    TVariantRow Row;
    TVariantRowTexts Texts;
    // The spreadsheet export, for the form's whole life.
    std::unique_ptr<TCommReportExpDorv> Exporter;

    // The built-in template, compiled into the program.
    static QString TemplateFile();
    // The mode's parameters: Dorv1.rpi or Dorv2.rpi in the reports folder.
    QString ModeSettingsFile() const;
    // The view's text as the row prints it; none keeps the template's.
    void Report8BeforePrint(QStringList &memo, const TReportView &view) const;

    void EditParams() override;
    void Build() override;

protected:
    // The period and the exporter.
    TReportExportFilter *PrepareExport() override;

private:
    void ClearRow() override;
    bool ComputeObjectRow(quint64 objectId) override;

    QString userFolder_;
};

// Makes kinds 12 and 13 of the factory (the registered one by default) this
// report in its two modes.
void RegisterVariantSummaryReports(TReportFactory *factory = nullptr);
