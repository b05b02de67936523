#pragma once

#include "workstation/reports/framework/ReportSheetExporter.h"
#include "workstation/reports/framework/SheetPictures.h"

// The spreadsheet of the workload report, on a landscape sheet: the title
// with the export time and the period; per group its line, the table of its
// object-days with the hours of work in green, and its two charts as
// pictures. The pictures are numbered by group, counted from 1 both while
// collecting and while writing, so that a group's line meets its pictures.
class TLoadingFormExp2 : public TReportSheetExporter {
    Q_DECLARE_TR_FUNCTIONS(TLoadingFormExp2)

public:
    // Collected row kinds.
    static inline const QString TitleRow = QStringLiteral("1");
    static inline const QString PeriodRow = QStringLiteral("4");
    static inline const QString GroupRow = QStringLiteral("h");
    static inline const QString CaptionRow = QStringLiteral("6");
    static inline const QString HeaderRow = QStringLiteral("3");
    static inline const QString DayRow = QStringLiteral("2");
    static inline const QString DayChartRow = QStringLiteral("p");
    static inline const QString PeriodChartRow = QStringLiteral("i");

    static constexpr int CellCount = 35;
    static constexpr int DayFieldCount = 33;
    static constexpr TColor WorkColor = 0x008000;
    static constexpr int DayChartRowHeight = 5000;
    static constexpr int PeriodChartRowHeight = 4000;

    TLoadingFormExp2(TComForm *form, const QString &baseName);

    int PictureGroup = 0; // the group whose pictures are written or inserted
    QString PicturePrefix; // PictureGroup and "_"
    TSheetPictures Pictures; // in the reports folder

    // The file of the current group's picture 1 (the day) or 2 (the period).
    QString PictureFile(int picture) const;
    void NextPictureGroup();

    void OnBeginDoc() override;
    void OnEndDoc() override;

    // Column n counted from 1 by its letters: A … Z, AA, AB …
    static QString Column(int n);

protected:
    TViewMap ChooseViews() override;
    void PageSetup() override;

private:
    TViewAction CellAction(int index);
    TViewAction HourAction(int hour);
    TViewAction PictureAction(int picture);

    void FormatBlock(const QString &range, const TOfficeFont &font, int horizontal, bool merge, bool border,
                     TColor back = White);
    void WriteTitle(const TSheetRow &row, int r);
    void WritePeriod(const TSheetRow &row, int r);
    void WriteGroup(const TSheetRow &row, int r);
    void WriteCaption(const TSheetRow &row, int r);
    void WriteHeader(const TSheetRow &row, int r);
    void WriteDay(const TSheetRow &row, int r);
    void WriteDayChart(const TSheetRow &row, int r);
    void WritePeriodChart(const TSheetRow &row, int r);
};
