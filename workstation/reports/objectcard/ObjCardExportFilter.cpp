/*
 * Exports a printed object card to a spreadsheet. As the card prints, OnData turns memo views into
 * typed rows and keeps the picture; OnEndDoc then creates the document and has WriteRow lay out
 * each row. A memo with no role of its own is remembered as a label under its view name, and a
 * value view looks its label up there, so labels have to print before their values. OnBeginDoc has
 * to come first, because it creates the spreadsheet object the rest relies on.
 */
#include "workstation/reports/objectcard/ObjCardExportFilter.h"

#include "platform/datetime/DateTime.h"
#include "workstation/reports/framework/OpenOffice.h"
#include "workstation/reports/framework/ReportSequences.h"
#include "workstation/reports/objectcard/ObjectCardPicture.h"
#include "workstation/reports/objectcard/ObjectCardTexts.h"
#include "workstation/reports/objectcard/ObjectCardUnit.h"

#include <QClipboard>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPointer>

namespace {

// Russian message ids, which the catalogue check's extractor would garble,
// so they reach tr() by name.
const char *const PreparingExportId = "Подготовка к экспорту отчета...";
const char *const ExportingId = "Экспорт отчета...";

constexpr TColor BorderColor = 0x808080;
constexpr TColor Silver = 0xC0C0C0;
constexpr TColor White = 0xFFFFFF;
constexpr int Left = 1, Centre = 2;

// Views whose row holds a label and a text value.
bool IsTextValueView(const QString &name) {
    static const QStringList names = {QStringLiteral("TypeMemo"), QStringLiteral("DispMemo"),
                                      QStringLiteral("TelMemo"),  QStringLiteral("Memo17"),
                                      QStringLiteral("Memo19"),   QStringLiteral("Memo3"),
                                      QStringLiteral("Memo20"),   QStringLiteral("Memo28"),
                                      QStringLiteral("Memo29")};
    return names.contains(name);
}

QString Cell(char column, int row) { return QString(QChar::fromLatin1(column)) + QString::number(row); }
QString Range(char first, char last, int row) { return Cell(first, row) + u':' + Cell(last, row); }

} // namespace

TObjCardExportFilter::TObjCardExportFilter(TObjReportForm *cardForm, const QString &baseFileName)
    : BaseFileName(baseFileName), CardForm(cardForm) {}

// Defined here, where TOpenOffice is a complete type, as destroying the owned object requires.
TObjCardExportFilter::~TObjCardExportFilter() = default;

// Works on a copy of the memo, takes one closing paragraph mark off each line that has it and
// joins the lines with line breaks. An empty memo gives an empty string.
QString TObjCardExportFilter::ViewText(const TReportView &view) {
    QStringList lines = view.Memo;
    for (QString &line : lines)
        if (line.endsWith(ParagraphEnd))
            line.chop(1);
    return lines.join(u'\n');
}

// Each export starts afresh: the previous export's spreadsheet object and
// rows go.
void TObjCardExportFilter::OnBeginDoc() {
    Office = std::make_unique<TOpenOffice>(CardForm ? &MessengerOf(*CardForm) : nullptr);
    Rows.clear();
    printedLabels_.clear();
    Image1 = QImage();
    DocTitle.clear();
}

void TObjCardExportFilter::OnData(double, double, const TReportView &view) {
    const QString &name = view.Name;
    // Tested before the kind, because the next check lets only memo views through.
    if (name == QLatin1String("Picture1")) {
        Image1 = view.Picture;
        return;
    }
    if (view.Kind != TReportView::TKind::Memo)
        return;
    const QString text = ViewText(view);
    using TKind = TCardSheetRow::TKind;
    if (name == QLatin1String("Memo2")) {
        // The blank rows fix the layout: the title gets index 1 and sheet row 2, and a description
        // that follows gets index 3. WriteRow then puts that description into sheet row 3, the one
        // OnEndDoc makes tall.
        Rows << TCardSheetRow{} << TCardSheetRow{TKind::Title, text, {}} << TCardSheetRow{};
        DocTitle = text; // the title already begins with "Object card:"
    } else if (name == QLatin1String("VisMemo")) {
        Rows << TCardSheetRow{TKind::Description, {}, text};
    } else if (name == QLatin1String("Memo14")) {
        Rows << TCardSheetRow{TKind::Number, printedLabels_.value(TObjectCardTexts::LabelViewOf(name)), text};
    } else if (name == QLatin1String("DispMemo")) {
        // DispMemo is also in the list of IsTextValueView, so this branch has to stand before that
        // test to keep just the first line. An empty memo yields an empty string.
        QString first = view.Memo.value(0);
        if (first.endsWith(ParagraphEnd))
            first.chop(1);
        Rows << TCardSheetRow{TKind::Text, printedLabels_.value(TObjectCardTexts::LabelViewOf(name)), first};
    } else if (IsTextValueView(name)) {
        Rows << TCardSheetRow{TKind::Text, printedLabels_.value(TObjectCardTexts::LabelViewOf(name)), text};
    } else {
        // Any other memo counts as a possible label. A value whose label has not been stored gets
        // an empty label text.
        printedLabels_.insert(name, text);
    }
}

void TObjCardExportFilter::OnEndDoc() {
    if (!Office)
        return;
    if (OnStatus) {
        OnStatus(scStart, tr(PreparingExportId));
        // The row count is announced as the maximum before the loop reports each index against it.
        OnStatus(scMaximum, QString::number(Rows.size()));
    }
    Office->IsExcel = CardForm && CardForm->ExportToExcel;
    const QFileInfo base(BaseFileName);
    // The extension is appended, not exchanged: a base name of card gives card.xls in the same
    // folder.
    Office->NewDocument(DocTitle, base.path() + u'/' + base.fileName() + QStringLiteral(".xls"));
    Office->SetPageMargins(2000, 500, 500, 500);
    const int widths[] = {2000, 3300, 3600, 3380, 2500, 2800};
    for (int column = 0; column < 6; ++column)
        Office->SetColumnWidth(column + 1, widths[column]);
    // Row 3 holds the description and the picture. Row 4 is the description's own place, left
    // empty by the shift upward, and shrinks to a narrow gap.
    Office->SetRowHeight(3, 4000);
    Office->SetRowHeight(4, 200);
    const QPointer<TObjReportForm> form(CardForm);
    for (int i = 0; i < Rows.size(); ++i) {
        if (OnStatus) {
            // Handling events here can let the card form be closed and destroyed. The guarded
            // pointer then turns null, and the check follows at once, before OnStatus or CardForm
            // is used again.
            QCoreApplication::processEvents();
            if (!form)
                return;
            OnStatus(i, tr(ExportingId));
        }
        WriteRow(i, Rows[i]);
    }
    Office->SetVisible(true);
    if (OnStatus)
        OnStatus(scEnd, QString());
}

// Index counts from 0 and sheet rows from 1. CardForm must not be null, since the fonts are taken
// from it.
void TObjCardExportFilter::WriteRow(int index, const TCardSheetRow &row) {
    const int n = index + 1;
    TOpenOffice &office = *Office;
    const TObjReportForm &form = *CardForm;
    // Merges the range and draws its border. The date cell of the title is formatted separately
    // because it is a single cell and is not merged.
    const auto format = [&](const QString &range, int horizontal, const TOfficeFont &font, TColor back) {
        office.FormatRange(range, BorderColor, QString(), true, true, Centre, horizontal, font, 1, back);
    };
    using TKind = TCardSheetRow::TKind;
    switch (row.Kind) {
    case TKind::Title:
        format(Range('A', 'D', n), Left, form.ReportTitleLabel, Silver);
        office.SetCellText(Cell('A', n), row.Label, 0);
        office.FormatRange(Cell('F', n), BorderColor, QString(), true, false, Centre, Centre, form.TitleLabel, 1,
                           Silver);
        office.SetCellDateTime(Cell('F', n), Now());
        break;
    // The lower bound of 1 matters only if the description is the very first row, where index 0
    // would name a sheet row that does not exist.
    case TKind::Description: {
        // Into the row before its own: with the card's rows that is row 3, the tall one.
        const int r = std::max(index, 1);
        format(Range('A', 'C', r), Left, form.TitleLabel, White);
        format(Range('D', 'F', r), Left, form.TextLabel, White);
        office.SetCellText(Cell('A', r), row.Value, 0);
        PastePicture(Cell('D', r));
        break;
    }
    // Both kinds are written alike: the label over A and B, the value over C to F.
    case TKind::Text:
    case TKind::Number:
        // An identifier is the text of its digits: exact for every 64-bit value.
        format(Range('A', 'B', n), Left, form.TitleLabel, White);
        office.SetCellText(Cell('A', n), row.Label, 0);
        format(Range('C', 'F', n), Left, form.TextLabel, White);
        office.SetCellString(Cell('C', n), row.Value);
        break;
    case TKind::Empty:
        break;
    }
}

// A picture that cannot be composed or pasted leaves the sheet without it.
void TObjCardExportFilter::PastePicture(const QString &cell) {
    const QImage composed = ObjectCardPicture::Compose(Image1);
    // The source picture is dropped as soon as it has been composed, so it is pasted at most once
    // per export.
    Image1 = QImage();
    if (composed.isNull())
        return;
    // The picture reaches the sheet through the system clipboard, which replaces whatever the user
    // had copied there. The image has to be set before PasteAt is called.
    QGuiApplication::clipboard()->setImage(composed);
    Office->PasteAt(cell);
}
