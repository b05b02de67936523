#pragma once

#include <QCoreApplication>
#include <QString>
#include <QVariant>
#include <stdexcept>

// The layer's texts for the user, translated in the context "LocalTable".
class TLocalTableText {
    Q_DECLARE_TR_FUNCTIONS(LocalTable)
};

// A local table was used wrongly, a value did not fit its column, or a table
// file could not be written or read.
class ELocalTableError : public std::runtime_error {
public:
    explicit ELocalTableError(const QString &message);
    QString Message() const { return QString::fromUtf8(what()); }
};

// The kinds of column. The numbers are stored in table files: never renumber.
enum class TFieldType : quint8 {
    Integer = 1,  // 32-bit
    LargeInt = 2, // 64-bit: identifiers, never through floating point
    Float = 3,    // 64-bit floating point
    Text = 4,
    Memo = 5,     // text of any length
    DateTime = 6, // TDateTime
    Boolean = 7,
    Blob = 8,     // bytes
};

bool IsFieldType(quint8 code);

struct TColumnDef {
    QString Name;
    TFieldType Type = TFieldType::Text;
    bool Required = false; // a row cannot be posted while this column is null

    bool operator==(const TColumnDef &) const = default;
};

// `value` in the form a column of `type` keeps it: int, qlonglong, double (a
// float or a date-time), QString, bool or QByteArray; a null stays null.
// Numbers convert among themselves (a fraction rounds to the nearest
// integer), texts parse as numbers, QDateTime and QDate become date-times,
// texts and bytes convert as UTF-8. Throws ELocalTableError for a value that
// does not fit, an integer out of range included.
QVariant ToColumnValue(const QVariant &value, TFieldType type);

// Orders two values as ToColumnValue gives them for `type`: null first, then
// by value (texts by their UTF-16 code units, a NaN below every number).
int CompareColumnValues(const QVariant &a, const QVariant &b, TFieldType type);
