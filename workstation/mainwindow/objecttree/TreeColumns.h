#pragma once

#include <QObject>
#include <QStyledItemDelegate>
#include <functional>

class QAbstractItemModel;
class QTreeWidget;
class QTreeWidgetItem;
class TThemeManager;
struct TSMovePoint;

// The object tree as a table: name, make, model and number of each object
// from its record, on the skin's edit colour (the highlight when selected);
// group rows span the whole width and are drawn by the tree alone.
class TTreeColumns : public QObject {
    Q_OBJECT

public:
    using TFindObject = std::function<const TSMovePoint *(const QTreeWidgetItem *)>;
    TTreeColumns(QTreeWidget &tree, const TThemeManager &theme, TFindObject findObject);

    // The four column titles, in the current language.
    void Retranslate();

private:
    class Delegate;
    void SpanGroups();

    QTreeWidget &tree_;
    const QAbstractItemModel &model_; // the tree's own, which it never changes
};
