#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/reports/framework/ReportSheetExporter.h"

#include <utility>

// The four-column sheet of a report that lists events one row each: the
// title with the export moment, labelled info rows, the lists of what was
// watched, and a row per printed event (its time as a date-time, two texts
// and its place, a link to the web map, latitude first). The reports add
// their own headers and closing rows.
class TEventListSheet : public TReportSheetExporter {
    Q_DECLARE_TR_FUNCTIONS(TEventListSheet)

public:
    // Collected row kinds.
    static inline const QString TitleRow = QStringLiteral("1");
    static inline const QString InfoRow = QStringLiteral("4");
    static inline const QString ListRow = QStringLiteral("z");
    static inline const QString EventRow = QStringLiteral("2");

    // The cells of an event row.
    enum TCell { TimeCell = 0, SecondCell, ThirdCell, PlaceCell, LonCell, LatCell, CellCount };
    // Height of one line of a list row, hundredths of a millimetre.
    static constexpr int ListLineHeight = 400;

    TEventListSheet(TComForm *form, const QString &baseName);

protected:
    void PageSetup() override;

    // The format the report printed its times in; empty: the regional one.
    virtual QString PrintedTimeFormat() const = 0;

    // A blank row, the title from the view's lines, then a row for each
    // label and its text; `title` names the document.
    void AddTitle(const TReportView &view, const QString &title, const QList<std::pair<QString, QString>> &info);
    // A period's bound as the info rows show it.
    static QString PeriodText(TDateTime utc);
    // The list's lines each after a blank, and how many lines it printed on.
    void AddList(const TReportView &view, const QString &label);
    // Cell `index` from the view's text; a time keeps the printed format.
    TViewAction CellAction(int index, QString (*textOf)(const TReportView &), bool time = false);
    // The event row, closed by its place: the text and, from the tag
    // "lon;lat", the coordinates as the link takes them.
    void AddEvent(const TReportView &place, const QString &placeText);

    static QString FirstLine(const TReportView &view) { return MemoLine(view, 0); }

private:
    void WriteTitle(const TSheetRow &row, int r);
    void WriteInfo(const TSheetRow &row, int r);
    void WriteList(const TSheetRow &row, int r);
    void WriteEvent(const TSheetRow &row, int r);
};
