/*
 * Answers each call from the cursor's current row at that moment and keeps no copy, so moving the
 * cursor changes what the same object returns.
 */
#include "platform/localtable/QueryRow.h"

#include "platform/db/DbQuery.h"

int TQueryRow::ColumnCount() const { return query_.FieldCount(); }

QString TQueryRow::ColumnName(int column) const { return query_.FieldName(column); }

QVariant TQueryRow::Value(int column) const {
    const DbValue &value = query_.Field(column);
    switch (value.Type()) {
    case DbValue::Kind::Null: return {};
    case DbValue::Kind::Integer: return QVariant(qlonglong(value.AsInt64()));
    case DbValue::Kind::Float:
    case DbValue::Kind::DateTime: return QVariant(value.AsFloat());
    case DbValue::Kind::Text: return QVariant(value.AsString());
    case DbValue::Kind::Bytes: return QVariant(value.AsBytes());
    }
    // A kind without a case above reads as null.
    return {};
}
