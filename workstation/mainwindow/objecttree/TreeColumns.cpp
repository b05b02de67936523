/*
 * Draws the make, model and number cells of object rows straight from the object records, so the
 * tree items need not hold these texts. For each cell the delegate finds the row's node, asks the
 * supplied function for its record and paints the matching field. Rows without a record fall back
 * to the standard drawing. Top-level rows are made to span all columns again whenever such rows
 * are inserted or the model is reset.
 */
#include "workstation/mainwindow/objecttree/TreeColumns.h"

#include "platform/theme/Theme.h"
#include "workstation/core/ObjectRecord.h"
#include "workstation/core/ObjectTreeNodes.h"

#include <QHeaderView>
#include <QPainter>
#include <QTreeWidget>

class TTreeColumns::Delegate : public QStyledItemDelegate {
public:
    Delegate(QTreeWidget &tree, const TThemeManager &theme, TFindObject findObject)
        : QStyledItemDelegate(&tree), tree_(tree), theme_(theme), findObject_(std::move(findObject)) {}

    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override {
        const QTreeWidgetItem *node = tree_.itemFromIndex(index.siblingAtColumn(0));
        // The lookup is called for object nodes only; a group node, or an object without a record,
        // leads to the default painting.
        const TSMovePoint *object =
            node && ObjectTreeNodes::Kind(*node) == ObjectTreeNodes::TNodeKind::Object ? findObject_(node) : nullptr;
        if (!object) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        const bool selected = option.state & QStyle::State_Selected;
        // The colours are asked for at each paint, so a changed skin shows at the next repaint
        // without any update here.
        const QColor back = selected ? theme_.GetHighlightColor()
                                     : (theme_.Active() ? theme_.GetActiveEditColor()
                                                        : tree_.palette().color(QPalette::Base));
        const QColor text = selected ? tree_.palette().color(QPalette::HighlightedText)
                                     : (theme_.Active() ? theme_.GetActiveEditFontColor()
                                                        : tree_.palette().color(QPalette::Text));
        // The view uses one painter for many cells, so the pen and font set here must be undone
        // before returning.
        painter->save();
        painter->fillRect(option.rect, back);
        painter->setPen(text);
        painter->setFont(option.font);
        const QString values[] = {object->Marka, object->Model, object->RegNum};
        const QRect cell = option.rect.adjusted(2, 1, -1, 0);
        painter->drawText(cell, Qt::AlignLeft | Qt::AlignVCenter,
                          option.fontMetrics.elidedText(values[index.column() - 1], Qt::ElideRight, cell.width()));
        painter->restore();
    }

private:
    QTreeWidget &tree_;
    const TThemeManager &theme_;
    TFindObject findObject_;
};

TTreeColumns::TTreeColumns(QTreeWidget &tree, const TThemeManager &theme, TFindObject findObject)
    : QObject(&tree), tree_(tree), model_(*tree.model()) {
    tree_.setColumnCount(4);
    // The delegate and this object are both children of the tree and are destroyed with it.
    auto *delegate = new Delegate(tree_, theme, std::move(findObject));
    for (int column = 1; column < 4; ++column)
        tree_.setItemDelegateForColumn(column, delegate);
    QHeaderView *header = tree_.header();
    header->setSectionsClickable(false);
    header->setStretchLastSection(true);
    // The elided texts depend on the column width, so the whole viewport is repainted when a
    // section changes.
    connect(header, &QHeaderView::sectionResized, tree_.viewport(), qOverload<>(&QWidget::update));
    connect(&model_, &QAbstractItemModel::rowsInserted, this, [this](const QModelIndex &parent) {
        // An invalid parent means top-level rows, the groups; objects added under a group need no
        // new spans.
        if (!parent.isValid())
            SpanGroups();
    });
    connect(&model_, &QAbstractItemModel::modelReset, this, &TTreeColumns::SpanGroups);
    // Covers the groups already in the tree, for which no signal will come.
    SpanGroups();
}

void TTreeColumns::Retranslate() {
    tree_.setHeaderLabels({tr("Наименование"), tr("Марка"), tr("Модель"), tr("Номер")});
}

// The rows are counted on the model, not asked of the tree: the tree's model
// is emptied, and says it was reset, while the tree itself is being destroyed.
void TTreeColumns::SpanGroups() {
    for (int row = 0; row < model_.rowCount(); ++row)
        tree_.setFirstColumnSpanned(row, QModelIndex(), true);
}
