/*
 * Turns the printed views of the events report into spreadsheet rows in two stages. While the
 * report prints, the actions of ChooseViews, keyed by view name, collect cells and rows;
 * afterwards a writer per row kind formats the group, object and header rows on the sheet. The
 * period, the time format and whether a geofence filter exists are read from the state shared with
 * the page, so it must outlive the exporter.
 */
#include "workstation/reports/events/EventsReportExp.h"

#include "workstation/reports/framework/OpenOffice.h"

TEventsExp::TEventsExp(TComForm *form, const QString &baseName, const TEventsState &state)
    : TEventListSheet(form, baseName), state_(state) {
    // The letter is the last column the band covers: a group's runs from A to F, an object's from
    // A to D.
    Writers.insert(GroupRow, [this](const TSheetRow &row, int r) { WriteBand(row, r, 'F'); });
    Writers.insert(ObjectRow, [this](const TSheetRow &row, int r) { WriteBand(row, r, 'D'); });
    Writers.insert(HeaderRow, [this](const TSheetRow &row, int r) { WriteHeader(row, r); });
}

// ---- collecting -------------------------------------------------------------

TReportSheetExporter::TViewMap TEventsExp::ChooseViews() {
    const auto band = [this](const QString &kind, int blanksAfter) {
        // Captured by value: the action runs long after ChooseViews has returned, when the
        // arguments of `band` are gone.
        return [this, kind, blanksAfter](const TReportView &view) {
            AddBlankRow();
            AddRow(kind, {{FirstLine(view)}});
            for (int i = 0; i < blanksAfter; ++i)
                AddBlankRow();
        };
    };
    return {
        {QStringLiteral("Memo5"),
         [this](const TReportView &view) {
             AddTitle(view, tr("Events"),
                      {{tr("Period start:"), PeriodText(state_.PeriodFrom)},
                       {tr("Period end:"), PeriodText(state_.PeriodTo)}});
         }},
        {QStringLiteral("Memo9"), [this](const TReportView &view) { AddSources(view, tr("Monitored events:")); }},
        {QStringLiteral("Memo3"),
         [this](const TReportView &view) { AddSources(view, tr("Geofence filter:")); }},
        {QStringLiteral("Memo38"), band(GroupRow, 0)},
        {QStringLiteral("Memo34"), band(ObjectRow, 2)},
        {QStringLiteral("Memo24"), CellAction(0, FirstLine)},
        {QStringLiteral("Memo25"), CellAction(1, MemoText)},
        {QStringLiteral("Memo26"), CellAction(2, MemoText)},
        {QStringLiteral("Memo28"),
         [this](const TReportView &view) {
             // The last of the four captions completes the row, so Memo24, Memo25 and Memo26 must
             // have filled cells 0 to 2 before this view prints.
             SetCell(3, {FirstLine(view)});
             AddCellsRow(HeaderRow, 4);
         }},
        {QStringLiteral("Memo19"), CellAction(TimeCell, FirstLine, true)},
        {QStringLiteral("Memo21"), CellAction(SecondCell, MemoText)},
        // The event's whole text: a wrapped one keeps its end.
        {QStringLiteral("Memo20"), CellAction(ThirdCell, MemoText)},
        {QStringLiteral("Memo14"), [this](const TReportView &view) { AddEvent(view, MemoText(view)); }},
    };
}

// The filter's row, when there is one, follows right after the sources' row.
void TEventsExp::AddSources(const TReportView &view, const QString &label) {
    AddList(view, label);
    // Two blank rows close the block of lists once. Without a filter they follow the sources' row;
    // with one, Memo9 adds none and Memo3 adds them after the geofences.
    if (view.Name != QLatin1String("Memo9") || state_.FilterZones.empty()) {
        AddBlankRow();
        AddBlankRow();
    }
}

// ---- writing ----------------------------------------------------------------

void TEventsExp::WriteBand(const TSheetRow &row, int r, char last) {
    Format(Range('A', last, r), Silver, Fonts.ReportTitleLabel, Left, true);
    WriteText(Cell('A', r), row.Text(1));
}

// Each caption over two rows: the blank one above and the header's own.
void TEventsExp::WriteHeader(const TSheetRow &row, int r) {
    // A header collected at row 12 puts its first caption over A11:A12 with the text in A11, and
    // the fourth over D11:D12. Row r - 1 must therefore be free; the two blank rows added after
    // each object leave room for it.
    for (int c = 0; c < 4; ++c) {
        const char column = char('A' + c);
        Format(Range(column, r - 1, column, r), White, Fonts.TitleLabel, Centre, true);
        WriteText(Cell(column, r - 1), row.Text(c + 1));
    }
}
