#pragma once

#include "platform/datetime/DateTime.h"

#include <QByteArray>
#include <QString>

// One typed value: a statement parameter, or a field of the current row.
// Integers are kept as 64-bit integers, so object identifiers never pass
// through floating point. Readers convert; a null reads as 0 or empty.
class DbValue {
public:
    enum class Kind { Null, Integer, Float, Text, DateTime, Bytes };

    Kind Type() const { return kind_; }
    bool IsNull() const { return kind_ == Kind::Null; }

    QString AsString() const;
    qint32 AsInteger() const;
    qint64 AsInt64() const;
    double AsFloat() const;
    TDateTime AsDateTime() const;
    QByteArray AsBytes() const;   // blobs and memos; a text as WIN1251

    void Clear() { *this = DbValue(); }
    void SetAsString(const QString &value);
    void SetAsInteger(qint32 value) { SetAsInt64(value); }
    void SetAsInt64(qint64 value);
    void SetAsFloat(double value);
    void SetAsDateTime(TDateTime value);
    void SetAsBytes(const QByteArray &value);

private:
    DbValue &Reset(Kind kind);

    Kind kind_ = Kind::Null;
    qint64 integer_ = 0;
    double float_ = 0;   // also the date-time
    QString text_;
    QByteArray bytes_;
};
