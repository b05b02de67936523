#pragma once

#include "platform/localtable/LocalRow.h"

class DbQuery;

// The current row of a database cursor as the source of
// TLocalTable::AssignByName: server rows go into the cache tables by column
// name, whatever order and extra columns the query has. Integers come as
// 64-bit integers and date-times as TDateTime, so nothing passes through a
// rounding on the way.
class TQueryRow : public TNamedRow {
public:
    explicit TQueryRow(DbQuery &query) : query_(query) {}
    int ColumnCount() const override;
    QString ColumnName(int column) const override;
    QVariant Value(int column) const override;

private:
    DbQuery &query_;
};
