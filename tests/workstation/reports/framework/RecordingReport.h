#pragma once

#include "platform/report/Report.h"
#include "workstation/reports/framework/CommonReport.h"

#include <QStringList>
#include <functional>

// A report form that records the calls it gets in a shared log and prepares
// a small report of user-dataset rows through the real engine, letting the
// message loop run after every row as report computations do.
class TRecordingReport : public TComForm {
public:
    TRecordingReport(QWidget *owner, const TProgressEvent &progress, TReportPreview *preview, const QString &fileName,
                     const TStatusCallback &status, QStringList &log);
    ~TRecordingReport() override;

    int Rows = 3;
    // After each row, with its number.
    std::function<void(int row)> OnRow;
    // Inside the export, as a long export lets the message loop run.
    std::function<void()> OnExport;
    bool ThrowOnInit = false;
    bool ThrowOnPrint = false;
    bool ThrowOnExport = false;
    // Rows in the last prepared report.
    int RowsPrepared() const;
    TStatusCallback Status;
    QString Name; // how the log names the form

    void Build() override;
    void InitReport(quint64 objectId) override;
    void ShowBuilt(TReportPreview *preview, const TProgressEvent &progress) override;
    void ShowCached(TReportPreview *preview) override;
    void EditParams() override;
    void Print() override;
    void Export() override;
    void StopGeneration() override;
    TReport *GetReport() override;

private:
    void Record(const QString &call) { log_ << Name + QStringLiteral(" ") + call; }

    QStringList &log_;
    TReport report_;
    TUserDataset rows_{QStringLiteral("Rows")};
    TProgressEvent progress_;
};
