#pragma once

#include <QChar>
#include <QString>

// Number texts by patterns such as "0", "0.0", "00", "000.00000" or
// "E0.0000000": "0" is a digit that is always written, "#" one that is left
// out when it would be a leading or trailing zero, the first "." inside the
// digits is the decimal point; text before and after the digits is copied
// ("0.0 l.", "0%"). Rounding is to the nearest, halves away from zero; a
// negative number is preceded by "-" unless it rounds to zero.
QString FormatFloat(const QString &pattern, double value, QChar decimalSeparator);

// The separator of the desktop's regional settings, for texts shown to the
// dispatcher; files and requests use '.'.
QChar SystemDecimalSeparator();

// The separator of the numbers in texts written in the program's language
// (report pages and sheets): the one the language sets, else the desktop's.
// English sets a point, so an English page reads "818.7" on any desktop.
QChar TextDecimalSeparator();
// A separator fixed by its user, else the one above.
inline QChar TextDecimalSeparator(QChar fixed) { return fixed.isNull() ? TextDecimalSeparator() : fixed; }
// Set by a switch of language; none leaves it to the desktop.
void SetLanguageDecimalSeparator(QChar separator);
// The language's own separator, none when the language leaves it to the desktop.
QChar LanguageDecimalSeparator();

// Reads a finite number written with the given separator (surrounding blanks
// allowed, an exponent too, no digit grouping). False, leaving *value alone,
// for anything else.
bool TryStrToFloat(const QString &text, QChar decimalSeparator, double *value);
