#pragma once

#include <QDate>
#include <QStringList>
#include <QTime>

// What a date or time field's text (`TMaskedEntry`) reads as when the field
// is used: its value, or why it is none.
template <class TValue> struct TMaskedValue {
    TValue value;
    const char *reason = nullptr; // untranslated, with `%1`... for `arguments`
    QStringList arguments;

    bool Read() const { return reason == nullptr; }
};

// A date "dd.MM.yy" or "dd.MM.yyyy", any separators. A section reads as
// the digits it shows; a place of it left blank is refused, whatever its
// place among the digits. A year of two digits lies in the century of
// `shown`, one of four in that century or the one before; a year left
// wholly blank is `shown`'s. `yearEndLeft`: the last two places of a year
// of four are those of the date shown, the digits typed took the first
// two; a year out of range then says so. `yearPlaces`, those of the
// field's year, picks the example given for a text that is no date.
TMaskedValue<QDate> ReadMaskedDate(const QString &text, QDate shown, bool yearEndLeft = false, int yearPlaces = 2);
// A time "HH:mm:ss", its sections read as a date's: seconds left wholly
// blank are 00.
TMaskedValue<QTime> ReadMaskedTime(const QString &text);
