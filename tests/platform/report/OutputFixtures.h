#pragma once

#include "tests/support/ToolOutput.h"

#include "tests/platform/report/ReportFixtures.h"

#include <QProcess>
#include <memory>

// A master/detail report over two user datasets: three objects with forty
// rows each, a page footer with the page number, Cyrillic texts, a tag and
// a fill colour; three pages portrait.
class TMasterDetailReport {
public:
    explicit TMasterDetailReport(bool landscape = false) : objects_("Objects", 3), rows_("Rows", 40) {
        using TType = TReportBand::TType;
        report.AddDataset(&objects_);
        report.AddDataset(&rows_);
        TReportView title = Memo("Memo2", 0, 0, 500, 30, "Карточка объекта [OBJECT]");
        title.FillColor = clSilver;
        title.Frame.Lines = TReportFrame::All;
        TReportView row = Memo("Memo9", 40, 0, 400, 20, "строка [LINE#] объекта [OBJECT]");
        row.Tag = "row";
        report.Template.Pages << Page({
            Band(TType::PageFooter, "Footer", 20, {}, {Memo("Memo11", 0, 0, 200, 20, "Стр. [PAGE#]")}),
            Band(TType::MasterData, "Obj", 40, "Objects", {title}),
            Band(TType::DetailData, "Row", 20, "Rows", {Memo("Memo13", 0, 0, 40, 20, "[LINE#]"), row}),
        }, landscape);
        report.OnGetValue = [this](const QString &name, TReportValue &value) {
            if (name == "OBJECT")
                value = TReportValue::Text(QString("№%1").arg(objects_.RecNo()));
        };
        report.PrepareReport();
    }

    TReport report;

private:
    TUserDataset objects_, rows_;
};

// What a command-line reader prints, e.g. pdfinfo or pdftotext.
inline int PdfPageCount(const QString &file) {
    const QString info = ToolOutput("pdfinfo", {file});
    const qsizetype at = info.indexOf("Pages:");
    return at < 0 ? -1 : info.mid(at + 6).section('\n', 0, 0).trimmed().toInt();
}

// The size of one page as pdfinfo says it, e.g. "595 x 842 pts (A4)".
inline QString PdfPageSize(const QString &file, int page) {
    const QString info = ToolOutput("pdfinfo", {"-f", QString::number(page), "-l", QString::number(page), file});
    for (const QString &line : info.split('\n'))
        if (line.startsWith("Page") && line.contains("size:"))
            return line.section("size:", 1).trimmed();
    return {};
}

// The text of one page line by line, blanks simplified and empty lines dropped.
inline QStringList PdfPageText(const QString &file, int page) {
    const QString text =
        ToolOutput("pdftotext", {"-layout", "-f", QString::number(page), "-l", QString::number(page), file, "-"});
    QStringList lines;
    for (const QString &line : text.split('\n'))
        if (!line.simplified().isEmpty())
            lines << line.simplified();
    return lines;
}
