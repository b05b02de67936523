/*
 * Collects a prepared report's views into sheet rows and, when the document ends, writes those
 * rows into a new spreadsheet. OnBeginDoc drops what the last export gathered and takes a view
 * map; OnData runs the action mapped to a view's name, and such actions fill cells and add rows.
 * TSheetRows holds the rows in between, the older ones in a spool file. OnEndDoc replays them in
 * order through the writer of each row's kind. The cell helpers write through Office, which is
 * null until OnBeginDoc has run.
 */
#include "workstation/reports/framework/ReportSheetExporter.h"

#include "platform/datetime/DateTimeFormat.h"
#include "platform/datetime/DateTimeScan.h"
#include "platform/datetime/FloatFormat.h"
#include "platform/report/ReportTypes.h"
#include "workstation/core/CoordinateTexts.h"
#include "workstation/core/MemoText.h"
#include "workstation/reports/framework/OpenOffice.h"
#include "workstation/reports/framework/PlaceTag.h"
#include "workstation/reports/framework/ReportSequences.h"
#include "workstation/reports/framework/StoppedReport.h"

#include <QPointer>
#include <QRegularExpression>

#include <algorithm>
#include <stdexcept>

namespace {

// Russian message ids, which the catalogue check's extractor would garble,
// so they reach tr() by name.
const char *const PreparingExportId = "Подготовка к экспорту отчета...";
const char *const ExportingId = "Экспорт отчета...";

const QString MapSearch = QStringLiteral("https://maps.google.com/maps?f=q&source=s_q&hl=ru&geocode=&z=12&q=");

TOfficeFont TimesNewRoman(int points, bool bold) {
    TOfficeFont font;
    font.Name = QStringLiteral("Times New Roman");
    font.Size = points;
    font.Bold = bold;
    return font;
}

} // namespace

// With three fields, Field(3) is Fields[2], while Field(0) and Field(4) refer to one shared empty
// field, so a writer can ask for a column that was never collected.
const TSheetField &TSheetRow::Field(int k) const {
    static const TSheetField none;
    return k >= 1 && k <= Fields.size() ? Fields[k - 1] : none;
}

// The new row goes in first and the oldest then spills: the 257th row sends row 0 to the spool and
// leaves rows 1 to 256 in memory.
void TSheetRows::Append(const TSheetRow &row) {
    recent_.push_back(row);
    if (recent_.size() <= std::size_t(KeptRows))
        return;
    // A reference into the deque, valid only until pop_front, so the row has to be spooled before
    // it is popped.
    const TSheetRow &oldest = recent_.front();
    const bool kept = spool_.Append([&](QDataStream &out) {
        // ForEach reads this record back, so kind, 32-bit count and the text and format pairs must
        // keep the same order and types there.
        out << oldest.Kind << quint32(oldest.Fields.size());
        for (const TSheetField &field : oldest.Fields)
            out << field.Text << field.Format;
    });
    recent_.pop_front();
    if (!kept)
        throw EOfficeError(TReportSheetExporter::tr("The temporary folder did not take the report's rows"));
}

void TSheetRows::Clear() {
    spool_.Clear();
    recent_.clear();
}

// After 300 rows the spool holds 44, so index 44 is the first in memory and index 43 throws. The
// reference is good until later rows push its row into the spool, or until Clear.
TSheetRow &TSheetRows::operator[](qsizetype index) {
    const qsizetype at = index - spool_.Count();
    if (at < 0 || at >= qsizetype(recent_.size()))
        throw std::out_of_range("a sheet row that is no longer held");
    return recent_[std::size_t(at)];
}

// Returns a copy, since the first row may exist only in the spool; with no rows it is a blank row.
TSheetRow TSheetRows::front() const {
    TSheetRow first;
    ForEach([&](const TSheetRow &row, int) {
        first = row;
        return false;
    });
    return first;
}

TSheetRows::operator QList<TSheetRow>() const {
    QList<TSheetRow> rows;
    ForEach([&](const TSheetRow &row, int) {
        rows.append(row);
        return true;
    });
    return rows;
}

void TSheetRows::ForEach(const std::function<bool(const TSheetRow &row, int index)> &take) const {
    // One object is refilled for each spooled row, so a callback that wants to keep a row must
    // copy it.
    TSheetRow row;
    int index = 0;
    bool stopped = false;
    const bool read = spool_.ForEach(
        [&](QDataStream &in) {
            quint32 count = 0;
            in >> row.Kind >> count;
            row.Fields.resize(count);
            for (TSheetField &field : row.Fields)
                in >> field.Text >> field.Format;
            // The stream is checked before the callback runs, so a row that was only partly read
            // is not handed on.
            return in.status() == QDataStream::Ok && take(row, index++);
        },
        &stopped);
    if (!read && !stopped)
        throw EOfficeError(TReportSheetExporter::tr("The report's rows did not come back from the temporary folder"));
    // The rows in memory carry on the spool's numbering, and none of them is offered once the
    // callback has declined.
    for (auto recent = recent_.cbegin(); !stopped && recent != recent_.cend(); ++recent)
        stopped = !take(*recent, index++);
}

TSheetFonts TSheetFonts::Standard() {
    // 16 and 11 pixels of the report forms' labels, in points.
    return {TimesNewRoman(12, true), TimesNewRoman(8, true), TimesNewRoman(8, false)};
}

TReportSheetExporter::TReportSheetExporter(TComForm *form, const QString &baseName, int cellCount)
    : Cells(cellCount), Form(form), BaseName(baseName), cellCount_(cellCount) {}

// Defined here because the header only declares TOpenOffice, and unique_ptr needs the complete
// type to delete it.
TReportSheetExporter::~TReportSheetExporter() = default;

namespace {

// A line broken after a hyphen joins the next without a blank; one broken
// at a blank gets it back.
QString JoinBrokenLine(const QString &head, const QString &tail) {
    if (head.isEmpty() || tail.isEmpty() || head.back().isSpace() || tail.front().isSpace())
        return head + tail;
    // A hyphen counts only when it ends a word: "north-" and "west" give "north-west", but "A -"
    // and "B" give "A - B".
    const bool hyphen = head.back() == u'-' && head.size() > 1 && !head[head.size() - 2].isSpace();
    return hyphen ? head + tail : head + u' ' + tail;
}

} // namespace

QStringList TReportSheetExporter::MemoParagraphs(const TReportView &view) {
    // True for a line that carries the paragraph mark, which is the last piece of its paragraph; a
    // line without it runs on into the next.
    const auto broken = [](const QString &line) { return line.endsWith(ParagraphEnd); };
    if (std::none_of(view.Memo.cbegin(), view.Memo.cend(), broken))
        return view.Memo; // not word-wrapped: each line stands as written
    QStringList paragraphs;
    bool open = false;
    for (const QString &line : view.Memo) {
        const QString text = broken(line) ? line.chopped(1) : line;
        if (open)
            paragraphs.last() = JoinBrokenLine(paragraphs.last(), text);
        else
            paragraphs << text;
        // With the mark after "the day" and "Total", the lines "Report of", "the day", "Total"
        // become "Report of the day" and "Total". Starting closed ensures that last() is not
        // called on an empty list.
        open = !broken(line);
    }
    return paragraphs;
}

QString TReportSheetExporter::MemoLine(const TReportView &view, int index) {
    return MemoParagraphs(view).value(index);
}

QString TReportSheetExporter::MemoText(const TReportView &view) { return FrViewMemoText(view.Memo); }

QString TReportSheetExporter::MemoLines(const TReportView &view) { return MemoParagraphs(view).join(u'\n'); }

std::optional<TReportSheetExporter::TCoordinateTexts> TReportSheetExporter::CoordinateTexts(const QString &tag,
                                                                                          int parts) {
    if (!tag.contains(u';'))
        return std::nullopt;
    // The tag is read with the regional decimal separator, but the texts are written with a point,
    // which MapLink's pattern requires.
    const std::optional<TPlaceTag> place = TPlaceTag::Read(tag, SystemDecimalSeparator(), parts);
    if (!place)
        return TCoordinateTexts{};
    return TCoordinateTexts{LonToText(1, float(place->Lon), u'.'), LatToText(1, float(place->Lat), u'.')};
}

// Only texts shaped as CoordinateTexts writes them reach the address, so
// nothing a report printed can change where the link leads.
QString TReportSheetExporter::MapLink(const QString &first, const QString &second) {
    static const QRegularExpression coordinate(QStringLiteral("^[NSEW]\\d{1,3}\\.\\d{7}$"));
    const auto text = [](const QString &value) { return coordinate.match(value).hasMatch() ? value : QString(); };
    // The plus sign stays even when a text was left out.
    return MapSearch + text(first) + u'+' + text(second);
}

QString TReportSheetExporter::MapLinkTip() { return tr("Click to display the location on the Google map"); }

// The document of an earlier export was written and handed over already;
// a new export starts with a new one.
void TReportSheetExporter::OnBeginDoc() {
    Office = std::make_unique<TOpenOffice>(Form ? &MessengerOf(*Form) : nullptr);
    Rows.Clear();
    Title.clear();
    stoppedNote_.clear();
    words_.clear();
    // Called last, so that anything an override sets up, such as Title, is not wiped by the
    // clearing above.
    views_ = ChooseViews();
}

TReportSheetExporter::TViewAction TReportSheetExporter::KeepWords() {
    // A view that prints again replaces its earlier words. The action captures this exporter and
    // must not outlive it.
    return [this](const TReportView &view) { words_.insert(view.Name, MemoParagraphs(view).join(u' ')); };
}

void TReportSheetExporter::OnData(double, double, const TReportView &view) {
    // The note is caught by name whether or not the map knows the view; a mapped action still runs
    // as well.
    if (view.Name == TStoppedReport::NoteName)
        stoppedNote_ = MemoText(view);
    const auto action = views_.constFind(view.Name);
    if (action != views_.constEnd())
        (*action)(view);
}

void TReportSheetExporter::Status(int code, const QString &text) const {
    if (OnStatus)
        OnStatus(code, text);
}

void TReportSheetExporter::OnEndDoc() {
    if (!Office)
        return;
    Status(scStart, tr(PreparingExportId));
    // Sent after scStart, because a status panel in its running variant sets its maximum to 5 on
    // start.
    Status(scMaximum, QString::number(Rows.size()));
    try {
        Office->IsExcel = Form && Form->ExportToExcel;
        Office->NewDocument(Title, BaseName + QStringLiteral(".xls"));
        PageSetup();
        // Kept in locals because processing events may destroy the form and this exporter with it.
        // hasForm tells a form that has gone from one that was never given.
        const QPointer<TComForm> form(Form);
        const bool hasForm = Form != nullptr;
        bool formGone = false;
        Rows.ForEach([&](const TSheetRow &row, int i) {
            if (OnStatus) {
                QCoreApplication::processEvents();
                formGone = hasForm && !form;
                if (formGone)
                    return false; // the form went, and this exporter with it
                OnStatus(i, tr(ExportingId));
            }
            // Sheet rows count from 1. A blank row or a kind without a writer writes nothing but
            // still takes up its sheet row, so later rows keep their places.
            const auto writer = Writers.constFind(row.Kind);
            if (writer != Writers.constEnd())
                (*writer)(row, i + 1);
            return true;
        });
        // Leaves without the closing status, since Status would read a member of the destroyed
        // exporter.
        if (formGone)
            return;
        // After 10 rows the note lands in row 12, with row 11 left empty.
        WriteStoppedNote(int(Rows.size()) + 2);
    } catch (const std::exception &) {
        Office->CloseDocument();
        Status(scEnd, QString());
        throw;
    }
    Office->SetVisible(true);
    Status(scEnd, QString());
}

// Below the rows, in bold dark red, as the last page shows it.
void TReportSheetExporter::WriteStoppedNote(int row) {
    if (stoppedNote_.isEmpty())
        return;
    TOfficeFont font = Fonts.TitleLabel;
    // The low byte is the red part: 0xC0 is red 192, with no green or blue.
    font.Color = 0x0000C0;
    Office->SetCellText(Cell('A', row), stoppedNote_, 0);
    // SetFont takes no range, so the cell has to be selected first.
    Office->SelectRange(Cell('A', row));
    Office->SetFont(font);
}

void TReportSheetExporter::AddRow(const QString &kind, const QList<TSheetField> &fields) {
    // The row is stored before the cells are cleared, as the fields may come from Cells itself.
    Rows.Append(TSheetRow{kind, fields});
    if (ClearCellsAfterRow)
        ClearCells();
}

void TReportSheetExporter::AddCellsRow(const QString &kind, int count) {
    AddRow(kind, Cells.mid(0, count));
}

// Also restores the length to the count given at construction.
void TReportSheetExporter::ClearCells() { Cells = QList<TSheetField>(cellCount_); }

void TReportSheetExporter::Format(const QString &range, TColor back, const TOfficeFont &font, int horizontal,
                                  bool merge) {
    Office->FormatRange(range, Grey, QString(), true, merge, Centre, horizontal, font, 1, back);
}

void TReportSheetExporter::SetRowHeight(int r, int height) { Office->SetRowHeight(r, height); }

void TReportSheetExporter::WriteText(const QString &cell, const QString &text) { Office->SetCellText(cell, text, 0); }

void TReportSheetExporter::WriteNumber(const QString &cell, const QString &text) {
    Office->SetCellFloatOrDash(cell, text);
}

void TReportSheetExporter::WriteDateTime(const QString &cell, const TSheetField &field) {
    TDateTime value = 0;
    const bool read = field.Format.isEmpty() ? TryStrToDateTime(field.Text, &value)
                                             : TryStrToDateTimeAs(field.Format, field.Text, &value);
    // A text that does not read is kept as a string; an empty one leaves the cell untouched.
    if (read)
        Office->SetCellDateTime(cell, value);
    else if (!field.Text.isEmpty())
        Office->SetCellString(cell, field.Text);
}

void TReportSheetExporter::WriteTime(const QString &cell, const QString &text) {
    TDateTime value = 0;
    if (TryStrToDateTime(text, &value))
        Office->SetCellTime(cell, value);
    else if (!text.isEmpty())
        Office->SetCellString(cell, text);
}

// The column is a single character, so 'B' and 7 give "B7" and columns past Z cannot be named.
QString TReportSheetExporter::Cell(char column, int row) {
    return QString(QChar::fromLatin1(column)) + QString::number(row);
}

QString TReportSheetExporter::Range(char first, int firstRow, char last, int lastRow) {
    return Cell(first, firstRow) + u':' + Cell(last, lastRow);
}
