#pragma once

#include "platform/report/Report.h"
#include "workstation/reports/fleetsummary/SummRepExp.h"
#include "workstation/reports/fleetsummary/SummaryValues.h"
#include "workstation/reports/framework/ObjectRowsForm.h"
#include "workstation/reports/objectsummary/ObjectSummary.h"

#include <memory>

// "Fleet summary report" (report kind 9): for every chosen
// object of every chosen group one row over the period (fuel levels, fills
// and drains, fuel spent, mileage, moving and standing times), computed as
// the template reaches the object and printed through the summary's
// variables.
class TSummReportFrm : public TObjectRowsForm {
    Q_OBJECT

public:
    // The factory's argument list of the trips reports.
    TSummReportFrm(QWidget *owner, DbConnection *database, TReportPreview *preview, const QString &fileName,
                   const TProgressEvent &progress, const TStatusCallback &status, bool unused,
                   QTreeWidget *objectTree, DbQuery *trackQuery, DbTransaction *readTransaction,
                   TIMapShowForm *mapWindow, const QString &userFolder, const TShiftMinutes &shiftStarts,
                   const TShiftMinutes &shiftEnds, bool useHeight);

    QString &ReportFileName = PreparedFile;
    QString TemplateName; // the chosen template's file name without folder; empty: the built-in one
    bool &NoCache = IgnoreCache;
    TStatusCallback &StatusCallback = OnStatus;
    QTreeWidget *&CallerTree = ObjectTree;
    // The object computed last: its row and the values beside it.
    TSummaryValues Values;
    TSummaryVariables Variables;
    // The clock of the hours asked and stored (UTC).
    std::function<TDateTime()> NowUtc = NowUTC;
    // The spreadsheet export, for the form's whole life.
    std::unique_ptr<TCommReportExp> Exporter;

    // The built-in template, shipped beside the program.
    static QString TemplateFile();
    // This form's built-in template.
    virtual QString BuiltInTemplate() const { return TemplateFile(); }
    // Where the dialog looks for the dispatcher's templates: beside the
    // prepared report, in "SummReportFrm".
    QString TemplateFolder() const;
    // The templates folder, made with the example templates when it holds
    // none, whichever summary's dialog opened it first.
    QString PreparedTemplateFolder() const;
    // The spreadsheet layout a template's file name asks for, by the
    // markers it holds (case-sensitive, the first found wins); 0 without.
    static int ExportLayoutForTemplate(const QString &name);
    // The built-in template's columns are those of the "summaryadd" layout,
    // its consumption with the stays included among them.
    static constexpr int BuiltInTemplateLayout = 3;
    // The live record of the object in print (CurrentObjectId); none when the map has none.
    const TSMovePoint *CurrentObjectRecord() const;

    void EditParams() override;
    void Build() override;

protected:
    // The summaries built on this form: their own built-in template and vocabulary.
    TSummReportFrm(QWidget *owner, DbConnection *database, TReportPreview *preview, const QString &fileName,
                   const TProgressEvent &progress, const TStatusCallback &status, QTreeWidget *objectTree,
                   DbQuery *trackQuery, DbTransaction *readTransaction, TIMapShowForm *mapWindow,
                   const QString &userFolder, const TShiftMinutes &shiftStarts, const TShiftMinutes &shiftEnds,
                   bool useHeight, const QString &builtInTemplate, TSummaryVariables::TVocabulary vocabulary);

    // The layout the template's name asks for, the period, and the exporter.
    TReportExportFilter *PrepareExport() override;
    // The summary of `request`'s object over its interval into Values; false
    // when it was stopped while its hours loaded.
    bool ComputeSummary(TObjectSummaryRequest request);
    // Rows under each object (days, months): `rows` computes each as the
    // template reaches it through `next`; the object's band only names the
    // object. A row stopped while its hours loaded prints nothing and ends
    // the report.
    void WalkRowsUnderObjects(TUserDataset &rows, std::function<void(int row)> next);
    // The summary of a row under the object in print; false when it was stopped.
    bool ComputeRow(TObjectSummaryRequest request);

private:
    void ClearRow() override;
    bool ComputeObjectRow(quint64 objectId) override;

    bool rowStopped_ = false;    // the row under it in print likewise
};

// Makes kind 9 of the factory (the registered one by default) this report.
void RegisterFleetSummaryReport(TReportFactory *factory = nullptr);
