/*
 * Prepares a table widget as the state list and puts finished rows into it. Setup belongs once at
 * the start, and Fill can then run at each refresh. ListColours reads back the palette that Setup
 * set, so that rows can be built to blend with the list. A row's colours travel as the background
 * and foreground roles of its value item, where the delegate picks them up when painting.
 */
#include "workstation/mainwindow/statelist/StateListView.h"

#include "workstation/core/Colors.h"
#include "workstation/mainwindow/statelist/ListIcons.h"

#include <QHeaderView>
#include <QPainter>
#include <QTableWidget>

namespace StateListView {

namespace {

// Equals 0xE4E4E4 and matches the default of TStateColours::ListBackground.
constexpr TColor ListGrey = 15000804;

} // namespace

void Setup(QTableWidget &list) {
    list.setColumnCount(2);
    list.verticalHeader()->hide();
    list.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    list.verticalHeader()->setDefaultSectionSize(list.fontMetrics().height() + 4);
    list.horizontalHeader()->setStretchLastSection(true);
    list.horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    list.setColumnWidth(0, 100);
    list.setShowGrid(true);
    list.setEditTriggers(QAbstractItemView::NoEditTriggers);
    list.setSelectionBehavior(QAbstractItemView::SelectRows);
    list.setSelectionMode(QAbstractItemView::SingleSelection);
    list.setWordWrap(false);
    list.setIconSize(QSize(16, 16));
    QPalette palette = list.palette();
    palette.setColor(QPalette::Base, ToQColor(ListGrey));
    palette.setColor(QPalette::Text, Qt::black);
    list.setPalette(palette);
    // The table does not take ownership of a delegate, so the parent given here is what deletes
    // it.
    list.setItemDelegateForColumn(1, new TStateValueDelegate(&list));
}

void Fill(QTableWidget &list, const std::vector<TStateRow> &rows) {
    // The former state is put back at the end, so a caller that had already switched updates off
    // does not find them on.
    const bool updates = list.updatesEnabled();
    list.setUpdatesEnabled(false);
    list.clearContents();
    list.setRowCount(int(rows.size()));
    const std::vector<QIcon> &icons = ListIcons::StateRowIcons();
    for (int i = 0; i < int(rows.size()); ++i) {
        const TStateRow &row = rows[size_t(i)];
        auto *caption = new QTableWidgetItem(row.Caption);
        // An icon of -1, or one beyond the table, leaves the caption without a picture.
        if (row.Icon >= 0 && row.Icon < int(icons.size()))
            caption->setIcon(icons[size_t(row.Icon)]);
        auto *value = new QTableWidgetItem(row.Value);
        value->setBackground(ToQColor(row.Background));
        value->setForeground(ToQColor(row.TextColor));
        list.setItem(i, 0, caption);
        list.setItem(i, 1, value);
    }
    list.setUpdatesEnabled(updates);
}

TStateColours ListColours(const QTableWidget &list) {
    TStateColours colours;
    colours.ListBackground = FromQColor(list.palette().color(QPalette::Base));
    colours.ListText = FromQColor(list.palette().color(QPalette::Text));
    return colours;
}

} // namespace StateListView

void TStateValueDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                const QModelIndex &index) const {
    // The standard painting also covers a cell that merely has the focus, so its highlight and
    // focus frame stay visible.
    if (option.state & (QStyle::State_Selected | QStyle::State_HasFocus)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    // The view goes on to use the same painter for other cells, so pen and font must be restored.
    painter->save();
    painter->fillRect(option.rect, index.data(Qt::BackgroundRole).value<QBrush>());
    painter->setPen(index.data(Qt::ForegroundRole).value<QBrush>().color());
    painter->setFont(option.font);
    const QRect text = option.rect.adjusted(2, 0, 0, 0);
    painter->drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, index.data().toString());
    painter->restore();
}
