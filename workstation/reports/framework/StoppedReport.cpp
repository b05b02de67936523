/*
 * Puts a framed note on the last page of a prepared report and later recognises it by the view's
 * name. Mark asks IsMarked first, so marking twice leaves one note. Both look at the last page
 * only, so a page appended after the note would hide it from them.
 */
#include "workstation/reports/framework/StoppedReport.h"

#include "platform/report/MemoLayout.h"
#include "platform/report/Report.h"

#include <algorithm>

namespace {

constexpr double Margin = 38;     // a centimetre, in template pixels
constexpr double Spacing = 8;     // between the last view and the note
constexpr TColor NoteColor = 0x0000C0; // dark red, 0x00BBGGRR

} // namespace

const QString TStoppedReport::NoteName = QStringLiteral("StoppedReportNote");

QString TStoppedReport::NoteText() {
    return tr("The report was stopped before its end: it is incomplete, and the totals of its last object cover "
              "only the rows shown.");
}

void TStoppedReport::Mark(TReport &report) {
    TPreparedReport &prepared = report.Prepared();
    if (IsMarked(prepared))
        return;
    // A build stopped before its first page still needs a page to carry the note.
    if (prepared.Pages.isEmpty())
        prepared.Pages.append(TPreparedPage{});
    // This is a copy: the note reaches the report only through the append or replace below.
    TPreparedPage last = prepared.Pages.last();
    TReportView note;
    note.Name = NoteName;
    note.Font.Bold = true;
    note.Font.Size = 11;
    note.Font.Color = NoteColor;
    note.Frame.Lines = TReportFrame::All;
    note.Frame.Width = 2;
    note.Frame.Color = NoteColor;
    note.WordWrap = true;
    note.X = Margin;
    note.Width = last.Width - 2 * Margin;
    TMemoLayout layout;
    // The lines are broken at the width inside the padding of both sides, and their count then
    // gives the height, so the width must be set before this.
    note.Memo = layout.BreakLines({NoteText()}, note.Font, note.Width - 2 * TMemoLayout::PaddingX, true);
    note.Height = layout.TextHeight(note.Font, int(note.Memo.size())) + 4;
    // On a page without views the note starts at 38 + 8 = 46.
    double bottom = Margin;
    for (const TReportView &view : last.Views)
        bottom = std::max(bottom, view.Y + view.Height);
    note.Y = bottom + Spacing;
    // A note that would run into the bottom margin goes to the top of a new page of the same size
    // and orientation, and the old last page stays unchanged.
    if (note.Y + note.Height > last.Height - Margin) {
        note.Y = Margin;
        prepared.Pages.append(TPreparedPage{last.Width, last.Height, last.Landscape, {note}});
    } else {
        last.Views.append(note);
        prepared.Pages.replace(prepared.Pages.size() - 1, last);
    }
}

bool TStoppedReport::IsMarked(const TPreparedReport &report) {
    if (report.Pages.isEmpty())
        return false;
    TPreparedPage last;
    try {
        last = report.Pages.last();
    } catch (const EReportError &) {
        return false; // a last page that cannot be read back shows no note either
    }
    return std::any_of(last.Views.cbegin(), last.Views.cend(), [](const TReportView &view) { return view.Name == NoteName; });
}
