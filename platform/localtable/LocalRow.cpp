/*
 * Turns column names into column numbers, throwing for an unknown name, and reads cells as text.
 */
#include "platform/localtable/LocalRow.h"

#include "platform/datetime/DateTimeFormat.h"


int TLocalRowReader::ColumnIndex(const QString &name) const {
    const int column = FindColumn(name);
    if (column < 0)
        throw ELocalTableError(TLocalTableText::tr("The table has no column %1").arg(name));
    return column;
}

QString TLocalRowReader::AsString(int column) const {
    const QVariant value = Value(column);
    if (ColumnType(column) == TFieldType::DateTime && !value.isNull())
        return DateTimeToStr(value.toDouble());
    return ToColumnValue(value, TFieldType::Text).toString();
}
