#pragma once

#include "workstation/reports/fleetsummary/SummarySheetExporter.h"

// The spreadsheet of the summary by days in one of two layouts, chosen by
// the form from the template's file name: 0 the built-in one (a day per
// row under each object's heading, 16 columns A to P with fixed headings),
// 1 a "Day2" template's (10 columns A to J headed by the template's texts).
class TCommReportByDayExp : public TSummarySheetExporter {
    Q_DECLARE_TR_FUNCTIONS(TCommReportExp)

public:
    // Collected row kinds besides the title block's and the group's.
    static inline const QString HeaderRow = QStringLiteral("3");
    static inline const QString HeadingRow = QStringLiteral("h");
    static inline const QString DayRow = QStringLiteral("2");

    static constexpr int CellCount = 18;

    TCommReportByDayExp(TComForm *form, const QString &baseName);

    // Handed over by the form before each export; another value collects
    // and writes nothing but the page set-up.
    int Layout = 0;

protected:
    TViewMap ChooseViews() override;
    void PageSetup() override;

private:
    TViewMap CollectByDay();
    TViewMap CollectDay2();
    void AddCommonViews(TViewMap &views);
    // Day2's header texts: each sets its field of the header, also of one
    // already placed when it comes after "Memo9" in its band.
    TViewAction HeaderTextAction(int field, bool placesRow);

    void WriteSheetByDay();
    void WriteSheetDay2();
    void WriteHeading(const TSheetRow &row, int r, char last);

    QList<TSheetField> headerTexts_; // Day2's ten header texts, field 1 first
    int headerRow_ = -1;             // Day2's header placed in this band, until its first day
};
