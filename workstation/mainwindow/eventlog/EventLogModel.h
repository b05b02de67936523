#pragma once

#include "workstation/mainwindow/eventlog/EventLogFile.h"
#include "workstation/mainwindow/eventlog/EventRows.h"

#include <QAbstractTableModel>
#include <QPalette>
#include <functional>
#include <unordered_map>

// The rows of one day file, read from it as the view asks: one row per
// whole record. Columns: marker, icon, time, source, description.
class TEventLogModel : public QAbstractTableModel {
    Q_OBJECT

public:
    explicit TEventLogModel(QObject *parent = nullptr);

    // Where the rows look up objects and reactions; either may give none.
    std::function<const TSMovePointSet *()> Objects;
    std::function<const TReactionInfoMap *()> Reactions;
    QPalette Palette; // resolves the window colours of a row

    // Shows the file (none: no rows).
    void SetFile(const TEventViewFile *file);
    // Takes in records added since, and reads every shown row anew.
    void Refresh();
    // The row as shown, built from its record; false when it cannot be read.
    bool RowAt(int row, TEventRow &out, TEventLogRec *record = nullptr) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;

    void Retranslate();

private:
    QColor Resolve(TColor colour) const;

    const TEventViewFile *file_ = nullptr;
    int rows_ = 0;
    // Rows built lately; the view asks for each cell and role apart.
    mutable std::unordered_map<int, TEventRow> cache_;
};
