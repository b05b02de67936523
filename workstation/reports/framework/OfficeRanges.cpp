// The range, formatting and page operations of TOpenOffice.
#include "workstation/reports/framework/OpenOffice.h"

#include "platform/sheet/SheetDocument.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <cmath>

namespace {

constexpr int MaxExcelRowPoints = 409;
// A point is 1/72 of an inch, and an inch is 25.4 mm.
constexpr double MmPerPoint = 25.4 / 72;

} // namespace

// The range stays selected after the call, and the styling methods below work on it until another
// is chosen.
void TOpenOffice::SelectRange(const QString &range) {
    Document();
    CurRange = Range(range);
}

// Does nothing without a document. The range is selected first because each later step acts on the
// selection; the text argument is not written to the cells.
void TOpenOffice::FormatRange(const QString &range, TColor borderColor, const QString & /*text*/, bool wrap,
                              bool merge, int vertical, int horizontal, const TOfficeFont &font, int borderWidth,
                              TColor backColor) {
    if (!Doc)
        return;
    SelectRange(range);
    if (merge)
        MergeRange();
    SetBackColor(backColor);
    SetBorders(borderColor, borderWidth);
    SetFont(font);
    // The order turns round here: this method receives vertical before horizontal, SetAlignment
    // takes horizontal first.
    SetAlignment(horizontal, vertical);
    SetWrapText(wrap);
}

void TOpenOffice::MergeRange() { Document().Merge(Selected()); }

void TOpenOffice::SetBackColor(TColor color) {
    // Plain colours have their red and blue bytes swapped on the way: 0x0000FF becomes 0xFF0000,
    // red as QRgb holds it.
    const QRgb background = ColorToOle(color);
    Document().UpdateStyle(Selected(), [&](TSheetStyle &style) {
        style.HasBackground = true;
        style.Background = background;
    });
}

void TOpenOffice::SetBorders(TColor color, int width) {
    const QRgb border = ColorToOle(color);
    Document().UpdateStyle(Selected(), [&](TSheetStyle &style) {
        style.BorderWidth = width > 0 ? HundredthsToMm(width) : 0;
        style.BorderColor = border;
    });
}

void TOpenOffice::SetFont(const TOfficeFont &font) {
    // Excel mode writes every font in black, as its export always did.
    const QRgb colour = IsExcel ? 0 : ColorToOle(font.Color);
    Document().UpdateStyle(Selected(), [&](TSheetStyle &style) {
        style.Font = {font.Name, double(font.Size), colour, font.Bold, font.Italic, font.Underline, font.StrikeOut};
    });
}

// Codes 1, 2 and 3 mean left, centre, right and top, centre, bottom; other codes give the default
// alignment.
void TOpenOffice::SetAlignment(int horizontal, int vertical) {
    Document().UpdateStyle(Selected(), [&](TSheetStyle &style) {
        style.Horizontal = HorizontalFromCode(horizontal);
        style.Vertical = VerticalFromCode(vertical);
    });
}

void TOpenOffice::SetWrapText(bool wrap) {
    Document().UpdateStyle(Selected(), [&](TSheetStyle &style) { style.Wrap = wrap; });
}

void TOpenOffice::SetColumnWidth(int column, int width) {
    if (!Doc)
        return;
    if (column < 1 || column > MaxSheetColumns || width < 0)
        throw EOfficeError(tr("Column %1 cannot be %2 wide.").arg(column).arg(width));
    // Columns count from 1 here and from 0 in the document. Width 0 hides the column without
    // setting a width, and a positive width shows it again.
    Doc->SetColumnHidden(column - 1, width == 0);
    if (width > 0)
        Doc->SetColumnWidth(column - 1, HundredthsToMm(width));
}

void TOpenOffice::SetRowHeight(int row, int height) {
    if (!Doc)
        return;
    // Unlike a column, a row given 0 is not hidden: the zero is passed on as its height.
    if (row < 1 || row > MaxSheetRows || height < 0)
        throw EOfficeError(tr("Row %1 cannot be %2 high.").arg(row).arg(height));
    if (IsExcel) {
        // Excel takes whole points, at most 409.
        const int points = std::min(int(std::trunc(height * PointsPerCm * 0.001)), MaxExcelRowPoints);
        Doc->SetRowHeight(row - 1, points * MmPerPoint);
    } else {
        Doc->SetRowHeight(row - 1, HundredthsToMm(height));
    }
}

void TOpenOffice::SetPageMargins(int left, int top, int right, int bottom) {
    if (!Doc)
        return;
    Doc->Page.Margins =
        TPageMargins{HundredthsToMm(left), HundredthsToMm(top), HundredthsToMm(right), HundredthsToMm(bottom)};
}

// Only 2 means landscape; other values give portrait.
void TOpenOffice::SetPageOrientation(int orientation) { Document().Page.Landscape = orientation == 2; }

void TOpenOffice::InsertPicture(const QString &cell, const QString &fileName) {
    SelectRange(cell);
    QFile file(fileName);
    // An unreadable file and content the document does not take end in the same error. The cell
    // stays selected even then.
    if (!file.open(QIODevice::ReadOnly) || !Doc->AddPicture(CurRange->FirstRow, CurRange->FirstColumn, file.readAll()))
        throw EOfficeError(tr("The picture %1 cannot be read.").arg(fileName));
}

// Reports failure by its result where InsertPicture throws: a missing document or a bad cell gives
// false, otherwise the document's answer to the clipboard image is returned.
bool TOpenOffice::PasteAt(const QString &cell) {
    if (!Doc)
        return false;
    try {
        SelectRange(cell);
    } catch (const EOfficeError &) {
        return false;
    }
    return Doc->AddPicture(CurRange->FirstRow, CurRange->FirstColumn, QGuiApplication::clipboard()->image());
}

void TOpenOffice::AddHyperlink(const QString &cell, const QString &address, const QString &tip, const QString &text) {
    SelectRange(cell);
    // For a range of several cells only its first row and column are passed on for the link.
    Doc->SetHyperlink(CurRange->FirstRow, CurRange->FirstColumn, address, tip, text);
}
