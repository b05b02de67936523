#pragma once

#include <QStringList>
#include <QWidget>

class QLabel;
class QTreeWidget;
class QTreeWidgetItem;

// The paths list as the main window sees it while the real one is not built
// yet: one row per requested path (Object, From, To; the row's data is the
// path identifier) and the selection handler, which records its calls in
// Calls instead of building charts.
class TPathsList : public QWidget {
    Q_OBJECT

public:
    // chartsCaption is the caption of the charts panel, which a selection empties.
    TPathsList(QLabel *chartsCaption, QWidget *parent = nullptr);

    QTreeWidget *RequestListView;
    QStringList Calls;

    // Adds a row for a path.
    QTreeWidgetItem *AddRow(quint32 pathId, const QString &object, const QString &from, const QString &to);
    // The path identifier of a row.
    static quint32 PathId(const QTreeWidgetItem &row);
    // The selected row's path identifier; false when no row is selected.
    bool SelectedPathId(quint32 &pathId) const;

    // Shows the charts of a row's path (none: hides them).
    virtual void RequestListView2SelectItem(QTreeWidgetItem *row, bool selected);
    // Repaints the rows, so that each shows its path's progress.
    void RepaintList();

protected:
    void changeEvent(QEvent *event) override;

private:
    void Retranslate();

    QLabel *chartsCaption_;
    QLabel *placeholder_;
};
