#pragma once

#include "workstation/mainwindow/statelist/StateRows.h"

#include <QStyledItemDelegate>

class QTableWidget;

// The state list's widget side: two columns ("Parameter" 100 px, "Value"
// the rest), read-only, whole rows selected, light grey.
namespace StateListView {

void Setup(QTableWidget &list);
// Replaces the rows; the list does not repaint between.
void Fill(QTableWidget &list, const std::vector<TStateRow> &rows);
// The list's own colours.
TStateColours ListColours(const QTableWidget &list);

} // namespace StateListView

// Paints a value cell in its row's colours, the text 2 px from the left at
// the row's top; selected rows are left to the view.
class TStateValueDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};
