/*
 * Turns the printed workload report into a spreadsheet in two stages. While the report prints,
 * actions keyed by view name put texts into cell slots and collect them as rows, each with a kind;
 * the writer registered for that kind then formats and fills the sheet row it is given. Print
 * order matters, since some views only fill slots and a later one closes the row. Charts travel
 * apart from the rows: they are saved as files named by the group's key, and the chart rows carry
 * only that key.
 */
#include "workstation/reports/workload/LoadingReport2Exp.h"

#include "platform/datetime/DateTimeFormat.h"
#include "workstation/reports/framework/OpenOffice.h"

#include <QFileInfo>
#include <QScopeGuard>

namespace {

// Slots of the day line: the texts, then the hours 1 to 24 from s9.
enum TSlot { S0 = 0, S1, S2, S3, S4, S5, S6, S7, S8, FirstHour };
// Hour h stands in column HourColumn + h - 1, so the hours fill C to Z: hour 24 is column 26, just
// before the times at AA.
constexpr int HourColumn = 3; // C, the hour 1

QString At(int column, int row) { return TLoadingFormExp2::Column(column) + QString::number(row); }
QString Span(int first, int firstRow, int last, int lastRow) {
    return At(first, firstRow) + u':' + At(last, lastRow);
}
// A range within one row: A, AG and row 7 give "A7:AG7".
QString Span(int first, int last, int row) { return Span(first, row, last, row); }

// The names count on from AA = 27, so AG is 33, the last column of the table.
enum TColumn { A = 1, B = 2, Z = 26, AA = 27, AB, AC, AD, AE, AF, AG };

} // namespace

// The pictures go to the folder of baseName, with the slash added here because path() returns none
// at the end.
TLoadingFormExp2::TLoadingFormExp2(TComForm *form, const QString &baseName)
    : TReportSheetExporter(form, baseName, CellCount), Pictures(QFileInfo(baseName).path() + u'/') {
    // A row kind collected below needs its entry here, as this table is what ties the kind to its
    // writer.
    Writers = {
        {TitleRow, [this](const TSheetRow &row, int r) { WriteTitle(row, r); }},
        {PeriodRow, [this](const TSheetRow &row, int r) { WritePeriod(row, r); }},
        {GroupRow, [this](const TSheetRow &row, int r) { WriteGroup(row, r); }},
        {CaptionRow, [this](const TSheetRow &row, int r) { WriteCaption(row, r); }},
        {HeaderRow, [this](const TSheetRow &row, int r) { WriteHeader(row, r); }},
        {DayRow, [this](const TSheetRow &row, int r) { WriteDay(row, r); }},
        {DayChartRow, [this](const TSheetRow &row, int r) { WriteDayChart(row, r); }},
        {PeriodChartRow, [this](const TSheetRow &row, int r) { WritePeriodChart(row, r); }},
    };
}

// Letters have no zero digit, hence the n - 1 in both places: 27 gives A and leaves 26 / 26 = 1,
// which gives the second A, while 26 gives Z and leaves 0. Zero or less gives an empty string.
QString TLoadingFormExp2::Column(int n) {
    QString letters;
    for (; n > 0; n = (n - 1) / 26)
        letters.prepend(QChar(u'A' + (n - 1) % 26));
    return letters;
}

// Saving and inserting both take the name from here, so they meet on the same file: key "5" and
// picture 2 give "5_2".
QString TLoadingFormExp2::PictureFile(const QString &group, int picture) const {
    return Pictures.File(group + u'_' + QString::number(picture));
}

void TLoadingFormExp2::OnBeginDoc() {
    Pictures.RemoveAll();
    // Without this, a picture printed before the first group line would be filed under the last
    // group of the previous export.
    GroupKey.clear();
    TReportSheetExporter::OnBeginDoc();
}

void TLoadingFormExp2::OnEndDoc() {
    // The guard clears the pictures only after the base class has finished the document, and also
    // when that throws, since the writers still need the files until then.
    const auto removeRest = qScopeGuard([this] { Pictures.RemoveAll(); });
    TReportSheetExporter::OnEndDoc();
}

void TLoadingFormExp2::PageSetup() {
    Office->SetPageOrientation(2);
    Office->SetColumnWidth(A, 1390);
    Office->SetColumnWidth(B, 4900);
    for (int column = HourColumn; column <= Z; ++column)
        Office->SetColumnWidth(column, 500);
    // Times and their shares alternate from AA to AF, and the last width is for AG; the index is
    // column - AA, so a new column needs a width here too.
    const int widths[] = {1600, 900, 1600, 900, 1600, 900, 1500};
    for (int column = AA; column <= AG; ++column)
        Office->SetColumnWidth(column, widths[column - AA]);
}

// ---- collecting -------------------------------------------------------------

TReportSheetExporter::TViewAction TLoadingFormExp2::CellAction(int index) {
    return [this, index](const TReportView &view) { SetCell(index, {MemoLine(view, 0)}); };
}

// The band prints the hour 1 last: the day line is complete with it.
TReportSheetExporter::TViewAction TLoadingFormExp2::HourAction(int hour) {
    return [this, hour](const TReportView &view) {
        // Only the fill colour tells work from rest, so WorkColor must equal the colour the
        // report's BeforePrint gives an hour with motion. Hour 1 goes to slot 9, right after S8,
        // and hour 24 to slot 32, which makes the 33 fields of DayFieldCount.
        SetCell(S8 + hour, {view.FillColor == WorkColor ? QStringLiteral("*") : QStringLiteral("!")});
        if (hour == 1)
            AddCellsRow(DayRow, DayFieldCount);
    };
}

// The chart as the report drew it, named by its group.
TReportSheetExporter::TViewAction TLoadingFormExp2::PictureAction(int picture) {
    return [this, picture](const TReportView &view) {
        // A chart without an image saves no file, yet picture 2 still adds its rows below.
        if (!view.Picture.isNull())
            Pictures.Save(view.Picture, PictureFile(GroupKey, picture));
        // The first picture is only saved; the rows for both charts are added once, with the
        // second.
        if (picture == 1)
            return;
        // The caption and day chart writers draw in the row above their own. If the caption, day
        // chart and period chart rows fall on 20, 21 and 22, the caption is written in 19 (the
        // last blank), the day chart in 20, the period caption in 21 and the pie in 22.
        for (int k = 0; k < 4; ++k)
            AddBlankRow();
        AddRow(CaptionRow, {{tr("Loading over the day")}});
        AddRow(DayChartRow, {{GroupKey}});
        AddRow(PeriodChartRow, {{GroupKey}});
    };
}

TReportSheetExporter::TViewMap TLoadingFormExp2::ChooseViews() {
    TViewMap views{
        {QStringLiteral("Memo16"),
         [this](const TReportView &view) {
             AddBlankRow();
             AddRow(TitleRow, {{MemoLines(view)}});
             Title = MemoLine(view, 0);
         }},
        {QStringLiteral("Memo15"), CellAction(S0)},
        {QStringLiteral("Memo17"),
         [this](const TReportView &view) {
             // Memo15 must have printed before, as it leaves the first period line in S0. Both
             // lines are added here, and the day lines then reuse the two slots.
             SetCell(S1, {MemoLine(view, 0)});
             AddRow(PeriodRow, {Cells[S0]});
             AddRow(PeriodRow, {Cells[S1]});
             AddBlankRow();
         }},
        {QStringLiteral("Memo57"),
         [this](const TReportView &view) {
             // The key comes in the tag that the report sets on this view, and must be in place
             // before the group's pictures print.
             GroupKey = view.Tag;
             AddRow(GroupRow, {{MemoLine(view, 0)}});
             // The second blank row receives the caption, which is written one row above its own.
             AddBlankRow();
             AddBlankRow();
             AddRow(CaptionRow, {{tr("Loading by day")}});
         }},
        // The table's head in the page's words, once its last caption has printed.
        {QStringLiteral("Memo10"), KeepWords()},
        {QStringLiteral("Memo6"), KeepWords()},
        {QStringLiteral("Memo5"), KeepWords()},
        {QStringLiteral("Memo12"), KeepWords()},
        {QStringLiteral("Memo14"), KeepWords()},
        {QStringLiteral("Memo20"), KeepWords()},
        {QStringLiteral("Memo3"),
         [this](const TReportView &view) {
             // The order here is the order WriteHeader reads: date, name, hours, the three times,
             // and the distance last as field 7.
             QList<TSheetField> head;
             for (const char *caption : {"Memo10", "Memo6", "Memo5", "Memo12", "Memo14", "Memo20"})
                 head << TSheetField{Words(QLatin1String(caption))};
             AddRow(HeaderRow, head << TSheetField{MemoParagraphs(view).join(u' ')});
         }},
        {QStringLiteral("Memo19"), CellAction(S0)},
        {QStringLiteral("Memo53"), CellAction(S1)},
        {QStringLiteral("Memo7"), CellAction(S2)},
        {QStringLiteral("Memo18"), CellAction(S3)},
        {QStringLiteral("Memo8"), CellAction(S4)},
        {QStringLiteral("Memo9"), CellAction(S5)},
        {QStringLiteral("Memo4"), CellAction(S6)},
        {QStringLiteral("Memo56"), CellAction(S7)},
        {QStringLiteral("Memo55"), CellAction(S8)},
        {QStringLiteral("Picture1"), PictureAction(1)},
        {QStringLiteral("Picture2"), PictureAction(2)},
    };
    for (int hour = 1; hour <= 24; ++hour)
        views.insert(u'H' + QString::number(hour), HourAction(hour));
    return views;
}

// ---- writing ----------------------------------------------------------------

void TLoadingFormExp2::FormatBlock(const QString &range, const TOfficeFont &font, int horizontal, bool merge,
                                   bool border, TColor back) {
    Office->FormatRange(range, Grey, QString(), true, merge, Centre, horizontal, font, border ? 1 : 0, back);
}

// The export time is the moment the sheet is written, beside the title.
void TLoadingFormExp2::WriteTitle(const TSheetRow &row, int r) {
    FormatBlock(Span(A, AC, r), Fonts.ReportTitleLabel, Left, true, true, Silver);
    WriteText(At(A, r), row.Text(1));
    FormatBlock(QStringLiteral("AD2:AG2"), Fonts.TitleLabel, Centre, true, true, Silver);
    Office->SetCellDateTime(QStringLiteral("AD2"), Now());
}

void TLoadingFormExp2::WritePeriod(const TSheetRow &row, int r) {
    FormatBlock(Span(A, AG, r), Fonts.TitleLabel, Left, true, true);
    WriteText(At(A, r), row.Text(1));
}

void TLoadingFormExp2::WriteGroup(const TSheetRow &row, int r) {
    FormatBlock(Span(A, AG, r), Fonts.ReportTitleLabel, Left, true, true, Silver);
    WriteText(At(A, r), row.Text(1));
}

void TLoadingFormExp2::WriteCaption(const TSheetRow &row, int r) {
    // The row above belongs to the caption, so a blank row has to be collected before it; its own
    // row is left for what follows.
    FormatBlock(Span(A, AG, r - 1), Fonts.TitleLabel, Left, true, false);
    WriteText(At(A, r - 1), row.Text(1));
}

// Over the row above and its own: the hours numbered 1 to 24 below "Time",
// each time over its unit and each share over "%".
void TLoadingFormExp2::WriteHeader(const TSheetRow &row, int r) {
    // The upper header line takes the caption's own, still empty row, and the lower line takes
    // this one.
    const int i = r - 1;
    const auto block = [this](const QString &range, const QString &cell, const QString &text) {
        FormatBlock(range, Fonts.TitleLabel, Centre, true, true);
        WriteText(cell, text);
    };
    block(Span(A, i, A, r), At(A, i), row.Text(1));
    block(Span(B, i, B, r), At(B, i), row.Text(2));
    block(Span(HourColumn, Z, i), At(HourColumn, i), row.Text(3));
    for (int hour = 1; hour <= 24; ++hour) {
        const QString cell = At(HourColumn + hour - 1, r);
        block(cell, cell, QString::number(hour));
    }
    for (int k = 0; k < 3; ++k) {
        // k = 0, 1, 2 gives the time columns AA, AC and AE, each with its share in the next
        // column.
        const int time = AA + 2 * k;
        block(Span(time, time + 1, i), At(time, i), row.Text(4 + k));
        block(At(time, r), At(time, r), tr("hh:mm:ss"));
        block(At(time + 1, r), At(time + 1, r), QStringLiteral("%"));
    }
    block(Span(AG, i, AG, r), At(AG, i), row.Text(7));
}

void TLoadingFormExp2::WriteDay(const TSheetRow &row, int r) {
    FormatBlock(Span(A, AF, r), Fonts.TextLabel, Centre, false, true);
    // Text counts fields from 1 while slots count from 0, so hour 1 in slot 9 is read as field 10,
    // FirstHour + 1. The hour cells come after the whole line's format so that their fill stays.
    for (int hour = 1; hour <= 24; ++hour) {
        const bool work = row.Text(FirstHour + hour) == QLatin1String("*");
        FormatBlock(At(HourColumn + hour - 1, r), Fonts.TitleLabel, Centre, false, true, work ? WorkColor : White);
    }
    FormatBlock(At(AG, r), Fonts.TitleLabel, Centre, false, true);
    WriteText(At(A, r), row.Text(1));
    WriteText(At(B, r), row.Text(2));
    // The fields are not in column order: the shares for AD and AF were collected last, in S7 and
    // S8, and so are fields 8 and 9.
    const std::pair<int, int> strings[] = {{AA, 3}, {AB, 4}, {AC, 5}, {AD, 8}, {AE, 6}, {AF, 9}};
    for (const auto &[column, field] : strings)
        Office->SetCellString(At(column, r), row.Text(field));
    // Field 7 goes in as a number, unlike the times and shares, which stay text.
    Office->SetCellNumber(At(AG, r), Office->StrToFloatSafe(row.Text(7)));
}

void TLoadingFormExp2::WriteDayChart(const TSheetRow &row, int r) {
    // The chart sits in the caption's own row, which is merged and made tall to hold it.
    FormatBlock(Span(A, AG, r - 1), Fonts.ReportTitleLabel, Left, true, false);
    Office->SetRowHeight(r - 1, DayChartRowHeight);
    Pictures.Insert(*Office, At(A, r - 1), PictureFile(row.Text(1), 1));
}

void TLoadingFormExp2::WritePeriodChart(const TSheetRow &row, int r) {
    // The caption row is formatted up to AG unmerged and then merged only to AF, so AG remains a
    // cell of its own there.
    FormatBlock(Span(A, AG, r - 1), Fonts.TitleLabel, Left, false, false);
    FormatBlock(Span(A, AG, r), Fonts.ReportTitleLabel, Left, true, false);
    FormatBlock(Span(A, AF, r - 1), Fonts.TitleLabel, Left, true, false);
    Office->SetRowHeight(r, PeriodChartRowHeight);
    Pictures.Insert(*Office, At(A, r), PictureFile(row.Text(1), 2));
    WriteText(At(A, r - 1), tr("Loading for the period, %"));
}
