/*
 * Stores a value under one kind and converts it when read. Each setter goes through Reset(), so
 * only the member belonging to the current kind holds data, and the readers switch on that kind.
 * Conversions do not report failure: what cannot be converted reads as zero or empty.
 */
#include "platform/db/DbValue.h"

#include "platform/db/Win1251.h"

#include <cmath>

QString DbValue::AsString() const {
    switch (kind_) {
    case Kind::Null: return {};
    case Kind::Integer: return QString::number(integer_);
    // Fifteen significant digits keep 0.1 as "0.1" without binary rounding noise.
    case Kind::Float: return QString::number(float_, 'g', 15);
    case Kind::Text: return text_;
    case Kind::DateTime: return ToQDateTime(float_).toString(QStringLiteral("dd.MM.yyyy hh:mm:ss"));
    case Kind::Bytes: return FromWin1251(bytes_);
    }
    return {};
}

// Keeps only the low 32 bits: 4294967297 reads as 1.
qint32 DbValue::AsInteger() const { return static_cast<qint32>(AsInt64()); }

qint64 DbValue::AsInt64() const {
    switch (kind_) {
    case Kind::Integer: return integer_;
    case Kind::Float:
    // Drops the fraction towards zero, so -1.5 gives -1 and a date-time gives its day number.
    case Kind::DateTime: return static_cast<qint64>(std::trunc(float_));
    // Text must be a whole number: " 12 " gives 12, but "12.5" gives 0.
    case Kind::Text: return text_.trimmed().toLongLong();
    default: return 0;
    }
}

double DbValue::AsFloat() const {
    switch (kind_) {
    case Kind::Integer: return static_cast<double>(integer_);
    case Kind::Float:
    case Kind::DateTime: return float_;
    case Kind::Text: return text_.trimmed().toDouble();
    default: return 0;
    }
}

// Numbers are taken as date-times unchanged; text is not parsed and gives 0.
TDateTime DbValue::AsDateTime() const { return kind_ == Kind::Text || kind_ == Kind::Bytes ? 0 : AsFloat(); }

QByteArray DbValue::AsBytes() const {
    switch (kind_) {
    case Kind::Null: return {};
    case Kind::Bytes: return bytes_;
    default: return ToWin1251(AsString());
    }
}

DbValue &DbValue::Reset(Kind kind) {
    Clear();
    kind_ = kind;
    return *this;
}

void DbValue::SetAsString(const QString &value) { Reset(Kind::Text).text_ = value; }
void DbValue::SetAsInt64(qint64 value) { Reset(Kind::Integer).integer_ = value; }
void DbValue::SetAsFloat(double value) { Reset(Kind::Float).float_ = value; }
void DbValue::SetAsDateTime(TDateTime value) { Reset(Kind::DateTime).float_ = value; }
void DbValue::SetAsBytes(const QByteArray &value) { Reset(Kind::Bytes).bytes_ = value; }
