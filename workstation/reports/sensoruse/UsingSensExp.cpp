/*
 * Adds the column captions and the totals of the two sensor states to the sheet of the event-list
 * base class. ChooseViews ties printed memos to actions that collect rows, and the writers
 * registered in the constructor put this class's own row kinds on the sheet. Captions and events
 * come from the printed memos, but the object, the period and the totals are read from state_, a
 * reference whose target must outlive the exporter.
 */
#include "workstation/reports/sensoruse/UsingSensExp.h"

#include "workstation/core/DurationTexts.h"
#include "workstation/reports/framework/OpenOffice.h"

TUsingSensFormExp::TUsingSensFormExp(TComForm *form, const QString &baseName, const TUsingSensState &state)
    : TEventListSheet(form, baseName), state_(state) {
    // Inserted one by one so that writers set up by the base class stay in place; a kind already
    // in the map would be replaced.
    Writers.insert(HeaderRow, [this](const TSheetRow &row, int r) { WriteHeader(row, r); });
    Writers.insert(TotalRow, [this](const TSheetRow &, int r) { WriteTotal(r); });
    Writers.insert(TotalsHeaderRow,
                   [this](const TSheetRow &row, int r) { WriteTotals(row, r, Silver, Fonts.TitleLabel); });
    Writers.insert(StateRow, [this](const TSheetRow &row, int r) { WriteTotals(row, r, White, Fonts.TextLabel); });
}

// ---- collecting -------------------------------------------------------------

TReportSheetExporter::TViewMap TUsingSensFormExp::ChooseViews() {
    const auto list = [this](const QString &label, int blanksAfter) {
        // The inner lambda copies label and blanksAfter because it is called after ChooseViews has
        // returned.
        return [this, label, blanksAfter](const TReportView &view) {
            AddList(view, label);
            for (int i = 0; i < blanksAfter; ++i)
                AddBlankRow();
        };
    };
    // The sensor's list adds a blank row only without a geofence filter; with one, the filter's
    // own list follows and adds two.
    return {
        {QStringLiteral("Memo5"),
         [this](const TReportView &view) {
             AddTitle(view, tr("Equipment use report"),
                      {{tr("Vehicle:"), state_.ObjectDescr},
                       {tr("Period start:"), PeriodText(state_.PeriodFrom)},
                       {tr("Period end:"), PeriodText(state_.PeriodTo)}});
         }},
        {QStringLiteral("Memo9"), list(tr("Monitored sensor") + u':', state_.ZoneFilter.empty() ? 1 : 0)},
        {QStringLiteral("Memo3"), list(tr("Geofence filter:"), 2)},
        {QStringLiteral("Memo24"), CellAction(0, FirstLine)},
        {QStringLiteral("Memo26"), CellAction(1, FirstLine)},
        {QStringLiteral("Memo25"), CellAction(2, FirstLine)},
        {QStringLiteral("Memo28"),
         [this](const TReportView &view) {
             SetCell(3, {FirstLine(view)});
             // Copied before the blank row is added, so the header does not depend on what adding
             // a row does to Cells.
             const QList<TSheetField> headings = Cells.mid(0, 4);
             AddBlankRow();
             AddRow(HeaderRow, headings);
         }},
        {QStringLiteral("Memo19"), CellAction(TimeCell, FirstLine, true)},
        {QStringLiteral("Memo21"), CellAction(SecondCell, FirstLine)},
        {QStringLiteral("Memo20"), CellAction(ThirdCell, FirstLine)},
        {QStringLiteral("Memo14"), [this](const TReportView &view) { AddEvent(view, FirstLine(view)); }},
        {QStringLiteral("Memo7"), KeepWords()},
        {QStringLiteral("Memo10"), KeepWords()},
        {QStringLiteral("Memo11"), KeepWords()},
        {QStringLiteral("Memo16"), [this](const TReportView &) { AddTotals(); }},
    };
}

void TUsingSensFormExp::AddTotals() {
    AddBlankRow();
    AddBlankRow();
    AddRow(TotalRow);
    // These captions are the words kept from Memo7, Memo10 and Memo11, so those memos have to be
    // handled before Memo16, which calls this method.
    AddRow(TotalsHeaderRow, {{Words(QStringLiteral("Memo7"))},
                             {Words(QStringLiteral("Memo10"))},
                             {Words(QStringLiteral("Memo11"))}});
    // The counts and durations are the sums TUsingSensPage::BeginBand has made by now, so rows
    // rejected by the geofence filter are not in them.
    AddRow(StateRow, {{state_.OnStateText}, {QString::number(state_.OnCount)}, {StateDurationText(state_.OnDuration)}});
    AddRow(StateRow,
           {{state_.OffStateText}, {QString::number(state_.OffCount)}, {StateDurationText(state_.OffDuration)}});
}

// ---- writing ----------------------------------------------------------------

void TUsingSensFormExp::WriteHeader(const TSheetRow &row, int r) {
    for (int c = 0; c < 4; ++c) {
        const char column = char('A' + c);
        Format(Cell(column, r), White, Fonts.TitleLabel, Centre, false);
        WriteText(Cell(column, r), row.Text(c + 1));
    }
}

void TUsingSensFormExp::WriteTotal(int r) {
    Format(Range('A', 'D', r), Silver, Fonts.TitleLabel, Centre, true);
    WriteText(Cell('A', r), tr("Total:"));
}

void TUsingSensFormExp::WriteTotals(const TSheetRow &row, int r, TColor back, const TOfficeFont &font) {
    // The first field spans A and B, hence the second goes to C and the third to D.
    Format(Range('A', 'B', r), back, font, Centre, true);
    Format(Cell('C', r), back, font, Centre, false);
    Format(Cell('D', r), back, font, Centre, false);
    WriteText(Cell('A', r), row.Text(1));
    WriteText(Cell('C', r), row.Text(2));
    WriteText(Cell('D', r), row.Text(3));
}
