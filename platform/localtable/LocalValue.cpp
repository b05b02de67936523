/*
 * Converts incoming values to the one form a column keeps and compares kept values for the index.
 * ToColumnValue either returns the column's own type, returns an invalid variant for null, or
 * throws through Unfit. CompareColumnValues relies on that form and converts nothing sensibly by
 * itself, so values must pass through ToColumnValue, or be built in the same types as the file
 * reader does, before they are compared.
 */
#include "platform/localtable/LocalValue.h"

#include "platform/datetime/DateTime.h"

#include <QDateTime>
#include <cmath>
#include <limits>
#include <optional>

namespace {

// In the order of the TFieldType codes, which start at 1: Unfit looks up entry code - 1, so a new
// type needs its name at the matching place.
const char *const TypeNames[] = {
    QT_TRANSLATE_NOOP("LocalTable", "32-bit integer"), QT_TRANSLATE_NOOP("LocalTable", "64-bit integer"),
    QT_TRANSLATE_NOOP("LocalTable", "floating-point number"), QT_TRANSLATE_NOOP("LocalTable", "text"),
    QT_TRANSLATE_NOOP("LocalTable", "memo"), QT_TRANSLATE_NOOP("LocalTable", "date-time"),
    QT_TRANSLATE_NOOP("LocalTable", "boolean"), QT_TRANSLATE_NOOP("LocalTable", "blob"),
};

// Does not return, so the cases of ToColumnValue that end with this call do not fall through to
// the next one.
[[noreturn]] void Unfit(const QVariant &value, TFieldType type) {
    throw ELocalTableError(TLocalTableText::tr("The value \"%1\" does not fit a column of type %2")
                               .arg(value.toString(),
                                    TLocalTableText::tr(TypeNames[int(type) - 1])));
}

bool IsSignedInteger(int id) {
    return id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::Long || id == QMetaType::Short ||
           id == QMetaType::Char || id == QMetaType::SChar;
}

bool IsUnsignedInteger(int id) {
    return id == QMetaType::UInt || id == QMetaType::ULongLong || id == QMetaType::ULong ||
           id == QMetaType::UShort || id == QMetaType::UChar;
}

bool IsFloating(int id) { return id == QMetaType::Double || id == QMetaType::Float; }

bool IsNumber(int id) { return IsSignedInteger(id) || IsUnsignedInteger(id) || IsFloating(id) || id == QMetaType::Bool; }

// Exact for every integer; a float rounds to the nearest. None when out of range.
std::optional<qint64> ToInt64(const QVariant &value) {
    const int id = value.typeId();
    if (IsSignedInteger(id) || id == QMetaType::Bool)
        return value.toLongLong();
    if (IsUnsignedInteger(id)) {
        const qulonglong number = value.toULongLong();
        // Refused, because the cast would wrap it to a negative number.
        if (number > qulonglong(std::numeric_limits<qint64>::max()))
            return std::nullopt;
        return qint64(number);
    }
    if (IsFloating(id)) {
        // 2^63 is a double; the doubles below it are at least 1024 apart, so rounding stays in range.
        const double number = value.toDouble();
        // Written as a negated range test so that NaN, for which both comparisons are false, is
        // refused too.
        if (!(number >= -9223372036854775808.0 && number < 9223372036854775808.0))
            return std::nullopt;
        // Halves round away from zero: 2.5 gives 3 and -2.5 gives -3.
        return std::llround(number);
    }
    if (id == QMetaType::QString) {
        bool ok = false;
        // Takes whole numbers only: " 42 " gives 42, but "12.5" is refused and not rounded.
        const qint64 number = value.toString().trimmed().toLongLong(&ok);
        return ok ? std::optional<qint64>(number) : std::nullopt;
    }
    return std::nullopt;
}

std::optional<double> ToDouble(const QVariant &value) {
    const int id = value.typeId();
    if (IsNumber(id))
        return value.toDouble();
    if (id == QMetaType::QString) {
        bool ok = false;
        const double number = value.toString().trimmed().toDouble(&ok);
        return ok ? std::optional<double>(number) : std::nullopt;
    }
    return std::nullopt;
}

template <typename T> int Compare(const T &a, const T &b) { return a < b ? -1 : (b < a ? 1 : 0); }

// NaN is placed before every number and equal to another NaN. With plain comparisons it would seem
// equal to everything, which breaks the consistent order that std::sort and std::lower_bound need.
int CompareDoubles(double a, double b) {
    if (std::isnan(a) || std::isnan(b))
        return Compare(!std::isnan(a), !std::isnan(b));
    return Compare(a, b);
}

} // namespace

ELocalTableError::ELocalTableError(const QString &message) : std::runtime_error(message.toStdString()) {}

bool IsFieldType(quint8 code) { return code >= quint8(TFieldType::Integer) && code <= quint8(TFieldType::Blob); }

QVariant ToColumnValue(const QVariant &value, TFieldType type) {
    // Every null becomes an invalid variant, whatever its type, because the comparison and the
    // file writer test isValid() and not isNull().
    if (value.isNull())
        return {};
    const int id = value.typeId();
    switch (type) {
    case TFieldType::Integer: {
        const std::optional<qint64> number = ToInt64(value);
        // Goes through 64 bits so that the range can be tested before narrowing: 2147483648 is
        // refused, while 2147483647.4 rounds to 2147483647 and fits.
        if (!number || *number < std::numeric_limits<qint32>::min() || *number > std::numeric_limits<qint32>::max())
            Unfit(value, type);
        return QVariant(qint32(*number));
    }
    case TFieldType::LargeInt:
        if (const std::optional<qint64> number = ToInt64(value))
            return QVariant(qlonglong(*number));
        Unfit(value, type);
    case TFieldType::Float:
        if (const std::optional<double> number = ToDouble(value))
            return QVariant(*number);
        Unfit(value, type);
    case TFieldType::DateTime:
        if (id == QMetaType::QDateTime)
            return QVariant(FromQDateTime(value.toDateTime()));
        if (id == QMetaType::QDate)
            return QVariant(EncodeDateTime(value.toDate()));
        // A number is taken as an already encoded date-time, the double that the column keeps.
        // Text is refused here, and so is a boolean, though IsNumber accepts it.
        if (IsNumber(id) && id != QMetaType::Bool)
            return QVariant(value.toDouble());
        Unfit(value, type);
    case TFieldType::Text:
    case TFieldType::Memo:
        if (id == QMetaType::QString)
            return value;
        if (id == QMetaType::QByteArray)
            return QVariant(QString::fromUtf8(value.toByteArray()));
        if (IsNumber(id))
            return QVariant(value.toString());
        Unfit(value, type);
    case TFieldType::Boolean:
        if (id == QMetaType::Bool)
            return value;
        // Any integer but 0 is true, -1 included; floating-point numbers and text are refused.
        if (IsSignedInteger(id) || IsUnsignedInteger(id))
            return QVariant(value.toULongLong() != 0);
        Unfit(value, type);
    case TFieldType::Blob:
        if (id == QMetaType::QByteArray)
            return value;
        if (id == QMetaType::QString)
            return QVariant(value.toString().toUtf8());
        Unfit(value, type);
    }
    // Reached only when the type is none of the cases above.
    Unfit(value, type);
}

int CompareColumnValues(const QVariant &a, const QVariant &b, TFieldType type) {
    // Kept values are null exactly when invalid, and hold their column's own type.
    if (!a.isValid() || !b.isValid())
        return Compare(a.isValid(), b.isValid());
    switch (type) {
    case TFieldType::Integer:
        return Compare(a.value<qint32>(), b.value<qint32>());
    case TFieldType::LargeInt:
        return Compare(a.value<qlonglong>(), b.value<qlonglong>());
    case TFieldType::Boolean:
        return Compare(a.value<bool>(), b.value<bool>());
    case TFieldType::Float:
    case TFieldType::DateTime:
        return CompareDoubles(a.value<double>(), b.value<double>());
    case TFieldType::Text:
    case TFieldType::Memo:
        // Compares by character code, so "B" comes before "a". The outer Compare reduces the
        // result to -1, 0 or 1.
        return Compare(QString::compare(a.value<QString>(), b.value<QString>(), Qt::CaseSensitive), 0);
    case TFieldType::Blob:
        return Compare(a.value<QByteArray>(), b.value<QByteArray>());
    }
    return 0;
}
