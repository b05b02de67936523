#pragma once

#include "workstation/reports/framework/ReportSheetExporter.h"
#include "workstation/reports/framework/SheetPictures.h"

// The spreadsheet of the workload report, on a landscape sheet: the title
// with the export time and the period; per group its line, the table of its
// object-days with the hours of work in green, and its two charts as
// pictures. The pictures are named by the key the report gives the group's
// line, so a group without charts leaves the others theirs.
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

    QString GroupKey; // of the group being collected, naming its pictures
    TSheetPictures Pictures; // in the reports folder

    // The file of a group's picture 1 (the day) or 2 (the period).
    QString PictureFile(const QString &group, int picture) const;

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
