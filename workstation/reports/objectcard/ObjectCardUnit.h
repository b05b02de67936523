#pragma once

#include "platform/report/Report.h"
#include "workstation/reports/framework/CommonReport.h"
#include "workstation/reports/framework/OfficeUnits.h"
#include "workstation/reports/framework/ReportSequences.h"

#include <memory>

class DbQuery;
class DbTransaction;
class QTreeWidget;
class TObjCardExportFilter;
class TReportFactory;

// The object card (report kind 5): one object's passport with its picture,
// the vehicle data of every type but a man or an animal, and its drivers
// with their phones. The dispatcher picks the object in TObjectRepParams;
// the card cannot be stopped.
class TObjReportForm : public TComForm {
    Q_OBJECT

public:
    // The kind's own argument order: the progress event before the database.
    TObjReportForm(QWidget *owner, const TProgressEvent &progress, DbConnection *database, TReportPreview *preview,
                   const QString &fileName, const TStatusCallback &status, QTreeWidget *objectTree);
    ~TObjReportForm() override;

    QString CardFileName;
    QString ObjectName;
    TStatusCallback OnStatus;
    QTreeWidget *ObjectTree;
    quint64 ObjectId = 0;
    std::unique_ptr<TObjCardExportFilter> ExportFilter;

    DbTransaction *ReadTransaction;
    DbQuery *GetObjQuery;
    DbQuery *GetOpQuery;
    std::unique_ptr<TDbQueryDataset> ObjectDS;
    std::unique_ptr<TDbQueryDataset> OpersDS;
    TReport Report;
    // The fonts the spreadsheet's title, labels and values are written in.
    TOfficeFont ReportTitleLabel;
    TOfficeFont TitleLabel;
    TOfficeFont TextLabel;
    // The printer check and print dialog; tests put their own in place.
    TPrintDesk PrintDesk = TPrintDesk::System();

    // The card's template, shipped beside the program.
    static QString TemplateFile();

    void ReportBeforePrint(QStringList &memo, TReportView &view) override;
    void Build() override;
    void InitReport(quint64 objectId) override;
    void ShowBuilt(TReportPreview *preview, const TProgressEvent &progress) override;
    void ShowCached(TReportPreview *preview) override;
    void EditParams() override;
    void Print() override;
    void Export() override;
    TReport *GetReport() override { return &Report; }

    void ReportGetValue(const QString &name, TReportValue &value);

private:
    void SetParams();
    void CloseQueries();
    int ObjectType() const;
    void SetPicture(TReportView &view) const;

    TProgressEvent progress_;
};

// Makes kind 5 of the factory (the registered one by default) the object card.
void RegisterObjectCard(TReportFactory *factory = nullptr);
