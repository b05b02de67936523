#pragma once

#include "platform/localtable/LocalRow.h"

#include <QHash>
#include <QList>
#include <QStringList>
#include <QVariant>

#include <memory>
#include <unordered_map>
#include <vector>

// The rows of one statement over many objects, kept in memory by the object
// each belongs to, in the statement's order: one statement answers for every
// object instead of one per object.
class TRowsByObject {
public:
    // One kept row, read like a local table's row.
    class TRow : public TLocalRowReader {
    public:
        struct TColumns {
            QStringList Names;
            QList<TFieldType> Types;
            QHash<QString, int> ByName; // upper-case name to column
        };
        TRow(std::shared_ptr<const TColumns> columns, QVariantList values)
            : columns_(std::move(columns)), values_(std::move(values)) {}

        int ColumnCount() const override { return int(columns_->Names.size()); }
        QString ColumnName(int column) const override { return columns_->Names.value(column); }
        QVariant Value(int column) const override { return values_.value(column); }
        using TLocalRowReader::Value;
        int FindColumn(const QString &name) const override { return columns_->ByName.value(name.toUpper(), -1); }
        TFieldType ColumnType(int column) const override { return columns_->Types.value(column); }

    private:
        std::shared_ptr<const TColumns> columns_;
        QVariantList values_;
    };

    // `keyColumn` names the column that holds the object's identifier.
    explicit TRowsByObject(QString keyColumn) : keyColumn_(std::move(keyColumn)) {}

    // Keeps a copy of the row; the first row gives the columns.
    void Keep(const TLocalRowReader &row);
    // The rows of the object, in the order they were kept.
    const std::vector<TRow> &Of(quint64 objectId) const;

private:
    QString keyColumn_;
    std::shared_ptr<const TRow::TColumns> columns_;
    std::unordered_map<quint64, std::vector<TRow>> rows_;
};
