// The rows of the paths list: background, the load's progress under the
// caption, the caption (a failed load's in red) and the period in yellow,
// each in its colour where that reads on the skin's colours, else in one that
// does, the visibility mark and the colour sample.
#include "workstation/paths/PathsList.h"

#include "workstation/core/Colors.h"

#include <QHeaderView>
#include <QPainter>

namespace {

// TColor keeps red in its low byte and blue in its high one, so 0x0000FF is red and 0x00FFFF
// yellow.
constexpr TColor ProgressColor = 0xA3F75E;
constexpr TColor PeriodColor = 0x00FFFF;
constexpr TColor FailedColor = 0x0000FF;
// Pixels of the first column that stay free of the progress bar even at 100 percent.
constexpr int ProgressReserve = 35;

// The state images: 1 a hidden path, 2 a shown one.
void DrawStateImage(QPainter &painter, const QPoint &topLeft, bool shown) {
    const QRect box(topLeft + QPoint(2, 2), QSize(11, 11));
    painter.setPen(QPen(Qt::black, 1));
    painter.setBrush(Qt::white);
    painter.drawRect(box);
    if (shown) {
        painter.setPen(QPen(QColor(0, 128, 0), 2));
        painter.drawPolyline(QPolygon({box.topLeft() + QPoint(2, 5), box.topLeft() + QPoint(5, 8),
                                       box.topLeft() + QPoint(9, 2)}));
    }
}

} // namespace

TRequestListView::TRequestListView(QWidget *parent) : QTreeWidget(parent) {
    setColumnCount(3);
    setRootIsDecorated(false);
    setItemsExpandable(false);
    setUniformRowHeights(true);
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    header()->setStretchLastSection(true);
}

// Paints the whole row without calling the base class, so selection, text and marks appear only as
// drawn here. The order matters: each later fill covers what ran over from the column before it.
void TRequestListView::drawRow(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const {
    const QTreeWidgetItem *row = itemFromIndex(index);
    if (!row)
        return;
    // Saved after the early return above, so that every save is matched by the restore at the end.
    painter->save();
    // PathOf may be unset or may yield null; the row then gets its texts but no bar, mark or
    // colour sample.
    const TTrackContainer *path = PathOf ? PathOf(row->data(0, Qt::UserRole).toUInt()) : nullptr;
    const QRect bounds(0, option.rect.top(), viewport()->width(), option.rect.height());
    QRect rect = bounds;
    // The strip left of TextLeft is outside the background fill and holds the visibility mark and
    // the colour sample.
    rect.setLeft(TextLeft);
    const int textHeight = option.fontMetrics.height();

    const bool selected = row->isSelected();
    const QColor highlight = HighlightColor ? HighlightColor() : palette().color(QPalette::Highlight);
    const QColor background = selected ? highlight : (EditColor ? EditColor() : palette().color(QPalette::Base));
    TColor textColor = selected ? ContrastColor(FromQColor(highlight)) : FromQColor(palette().color(QPalette::Text));
    // Set after the selection's contrast colour, so a failed load stays marked on the selected row
    // too.
    if (path && path->LoadFailed)
        textColor = FailedColor;
    painter->fillRect(rect, background);

    const int width0 = columnWidth(0);
    QRect caption(rect.left() + 3, rect.top(), width0, rect.height());
    if (path) {
        QRect bar = caption.adjusted(-1, 2, 1, -2);
        // With a 200 pixel column and 50 percent loaded, (200 - 35) * 50 * 0.01 gives 82.5, cut to
        // 82 pixels from the bar's left edge.
        bar.setRight(bar.left() + int((width0 - ProgressReserve) * path->Percent.load() * 0.01));
        painter->fillRect(bar, ToQColor(ProgressColor));
    }
    painter->setPen(ToQColor(ReadableTextColor(textColor, FromQColor(background))));
    // TextDontClip lets a long caption run past its column; the fill for column 1 below cuts it
    // off.
    painter->drawText(caption, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine | Qt::TextDontClip,
                      row->text(0));

    int x = 0;
    for (int column = 1; column < columnCount(); ++column) {
        // Column edges count from the viewport's left edge, not from TextLeft, so x starts at 0
        // and adds up the widths of the columns before.
        x += columnWidth(column - 1);
        // Fills to the row's right end, not just this column, which wipes any overflow of the
        // previous text before this one is drawn.
        painter->fillRect(QRect(x, rect.top(), rect.right() - x + 1, rect.height()), background);
        painter->setPen(ToQColor(ReadableTextColor(PeriodColor, FromQColor(background))));
        // Centres the text line: in a row 20 high with text 14 high it starts 10 - 7 = 3 pixels
        // below the top.
        const int y = rect.top() + rect.height() / 2 - textHeight / 2;
        painter->drawText(QRect(x + 4, y, columnWidth(column), textHeight), Qt::AlignLeft | Qt::TextSingleLine,
                          row->text(column));
    }

    if (path) {
        // Placed from bounds, since rect already begins at TextLeft.
        DrawStateImage(*painter, bounds.topLeft(), path->Visible);
        painter->setPen(QPen(ToQColor(path->Color), 3));
        painter->drawLine(bounds.left() + 17, bounds.top() + 8, bounds.left() + 25, bounds.top() + 8);
    }
    painter->restore();
}
