#pragma once

#include "platform/datetime/DateTime.h"

#include <QChar>
#include <QString>
#include <optional>

// Number format codes of the written cells. The files keep them independent
// of the locale; the reading program shows them in its own.
namespace OfficeFormats {
inline const QString DateTime = QStringLiteral("dd.mm.yy hh:mm:ss");
inline const QString Date = QStringLiteral("dd.mm.yy");
inline const QString Time = QStringLiteral("hh:mm:ss");
inline const QString LongDateTime = QStringLiteral("dd.mm.yyyy hh:mm:ss");
inline const QString Whole = QStringLiteral("0");
inline const QString OneDecimal = QStringLiteral("0.0");

// The format a format code of the long writer stands for: 51 the long
// date-time, 1 one decimal, anything else whole numbers.
QString ForCode(int code);
} // namespace OfficeFormats

// A number text read with the workstation's separator, then with the other
// one ("12,5" and "12.5" both give 12.5); nothing when neither reads.
std::optional<double> ReadNumberEitherSeparator(const QString &text, QChar decimalSeparator);

// What a cell text is written as.
struct TCellTextValue {
    enum class TKind { Text, Number, DateTime };
    TKind Kind = TKind::Text;
    double Value = 0;
};

// A text that is wholly a plain number in the workstation's notation (sign,
// digits, separator, digits) is a number; a full regional date-time
// ("05.03.2024 10:00:00") a date-time; anything else text, whatever its
// first character, so that no text ever becomes a formula.
TCellTextValue ClassifyCellText(const QString &text, QChar decimalSeparator);
