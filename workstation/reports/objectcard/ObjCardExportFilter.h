#pragma once

#include "platform/report/ReportExportFilter.h"
#include "workstation/reports/framework/CommonReport.h"

#include <QCoreApplication>
#include <QImage>
#include <QList>
#include <QString>
#include <memory>

class TMessenger;
class TObjReportForm;
class TOpenOffice;

// One row of the card's sheet as the export collects it: its fields kept
// apart, so that no text inside them can shift a cell.
struct TCardSheetRow {
    enum class TKind { Empty, Title, Description, Text, Number };
    TKind Kind = TKind::Empty;
    QString Label;
    QString Value;
    bool operator==(const TCardSheetRow &) const = default;
};

// The object card's export: collects the texts of the prepared card and
// then writes them as a formatted sheet through the spreadsheet layer,
// leaving the document with the spreadsheet program. The engine's own
// target file stays empty.
class TObjCardExportFilter : public TReportExportFilter {
    Q_DECLARE_TR_FUNCTIONS(TObjCardExportFilter)

public:
    TObjCardExportFilter(TObjReportForm *cardForm, const QString &baseFileName);
    ~TObjCardExportFilter() override;

    QList<TCardSheetRow> Rows;
    std::unique_ptr<TOpenOffice> Office;
    QString DocTitle;
    QString BaseFileName;
    TObjReportForm *CardForm;
    TStatusCallback OnStatus;
    QImage Image1; // the object's picture while an export runs

    int ShowModal() override { return 1; }
    void OnBeginDoc() override;
    void OnData(double x, double y, const TReportView &view) override;
    void OnEndDoc() override;

    // The text a prepared memo prints: its lines without the paragraph marks.
    static QString ViewText(const TReportView &view);

private:
    void WriteRow(int index, const TCardSheetRow &row);
    void PastePicture(const QString &cell);

    QHash<QString, QString> printedLabels_; // label view → its printed text
};
