#pragma once

#include "platform/datetime/DateTime.h"
#include "platform/localtable/LocalValue.h"

#include <QByteArray>
#include <QString>
#include <QVariant>

// A row whose values can be read by column name: the source of a copy by
// name (a database cursor's row through an adapter, another table's row).
class TNamedRow {
public:
    virtual ~TNamedRow() = default;
    virtual int ColumnCount() const = 0;
    virtual QString ColumnName(int column) const = 0;
    // An invalid QVariant for a null.
    virtual QVariant Value(int column) const = 0;
};

// Typed reading of one row of a local table. A null reads as 0, false or
// empty; another type converts as ToColumnValue does (a date-time reads as
// text in the regional form), and a value that cannot throws ELocalTableError,
// as does a column that does not exist.
class TLocalRowReader : public TNamedRow {
public:
    // Column names are blind to case; -1 when there is none.
    virtual int FindColumn(const QString &name) const = 0;
    virtual TFieldType ColumnType(int column) const = 0;
    int ColumnIndex(const QString &name) const;

    using TNamedRow::Value;
    QVariant Value(const QString &name) const { return Value(ColumnIndex(name)); }

    bool IsNull(int column) const { return Value(column).isNull(); }
    qint32 AsInteger(int column) const { return Read(column, TFieldType::Integer).toInt(); }
    qint64 AsLargeInt(int column) const { return Read(column, TFieldType::LargeInt).toLongLong(); }
    double AsFloat(int column) const { return Read(column, TFieldType::Float).toDouble(); }
    QString AsString(int column) const;
    TDateTime AsDateTime(int column) const { return Read(column, TFieldType::DateTime).toDouble(); }
    bool AsBoolean(int column) const { return Read(column, TFieldType::Boolean).toBool(); }
    QByteArray AsBytes(int column) const { return Read(column, TFieldType::Blob).toByteArray(); }

    bool IsNull(const QString &name) const { return IsNull(ColumnIndex(name)); }
    qint32 AsInteger(const QString &name) const { return AsInteger(ColumnIndex(name)); }
    qint64 AsLargeInt(const QString &name) const { return AsLargeInt(ColumnIndex(name)); }
    double AsFloat(const QString &name) const { return AsFloat(ColumnIndex(name)); }
    QString AsString(const QString &name) const { return AsString(ColumnIndex(name)); }
    TDateTime AsDateTime(const QString &name) const { return AsDateTime(ColumnIndex(name)); }
    bool AsBoolean(const QString &name) const { return AsBoolean(ColumnIndex(name)); }
    QByteArray AsBytes(const QString &name) const { return AsBytes(ColumnIndex(name)); }

private:
    QVariant Read(int column, TFieldType type) const { return ToColumnValue(Value(column), type); }
};
