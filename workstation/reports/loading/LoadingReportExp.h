#pragma once

#include "workstation/reports/framework/ReportSheetExporter.h"
#include "workstation/reports/framework/SheetPictures.h"

#include <QSize>

// The spreadsheet of the loading report: the title with the export time;
// per group its line; per object its line, the table of loading by days
// with its totals, and its two charts as pictures. The charts reach the
// sheet through PNG files in the reports folder, each gone once inserted.
class TLoadingFormExp : public TReportSheetExporter {
    Q_DECLARE_TR_FUNCTIONS(TLoadingFormExp)

public:
    // Collected row kinds.
    static inline const QString TitleRow = QStringLiteral("1");
    static inline const QString GroupRow = QStringLiteral("G");
    static inline const QString ObjectRow = QStringLiteral("W");
    static inline const QString CaptionRow = QStringLiteral("6");
    static inline const QString HeaderRow = QStringLiteral("3");
    static inline const QString DayRow = QStringLiteral("2");
    static inline const QString TotalRow = QStringLiteral("5");
    static inline const QString DayChartRow = QStringLiteral("p");
    static inline const QString PeriodChartRow = QStringLiteral("i");

    static constexpr int CellCount = 8;
    static constexpr int PictureRowHeight = 4000;
    // The pictures' sizes in pixels of 96 per inch: the minute chart
    // 166.5 mm wide and 130 pixels high, the pie 380 by 140.
    static constexpr QSize DayChartSize{629, 130};
    static constexpr QSize PeriodChartSize{380, 140};

    TLoadingFormExp(TComForm *form, const QString &baseName);

    QString ObjectKey; // the current object's identifier, naming its pictures
    TSheetPictures Pictures; // in the reports folder

    // The file of the object's picture 1 (the day) or 2 (the period).
    QString PictureFile(const QString &key, int picture) const;
    // Deletes the pictures written and not yet inserted.
    void RemovePictures() { Pictures.RemoveAll(); }

    void OnBeginDoc() override;
    void OnEndDoc() override;

protected:
    TViewMap ChooseViews() override;
    void PageSetup() override;

private:
    TViewAction CellAction(int index);
    TViewAction PictureAction(int picture, QSize size);
    void AddSlotsRow(const QString &kind) { AddCellsRow(kind, 7); }

    void FormatBlock(const QString &range, const TOfficeFont &font, int horizontal, bool merge, bool border,
                     TColor back = White);
    void WriteTitle(const TSheetRow &row, int r);
    void WriteBand(const TSheetRow &row, int r);
    void WriteCaption(const TSheetRow &row, int r);
    void WriteHeader(const TSheetRow &row, int r);
    void WriteDay(const TSheetRow &row, int r);
    void WriteTotal(const TSheetRow &row, int r);
    void WriteDayChart(const TSheetRow &row, int r);
    void WritePeriodChart(const TSheetRow &row, int r);
};
