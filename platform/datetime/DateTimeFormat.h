#pragma once

#include "platform/datetime/DateTime.h"

#include <QString>

// Date-time texts in the notation the program's formats are written in:
// "d"/"dd" day, "m"/"mm" month ("mm" right after an hour means minutes),
// "mmm" short month name, "yy"/"yyyy" year, "h"/"hh" hour, "n"/"nn" minute,
// "s"/"ss" second, "z"/"zzz" millisecond, "/" the date separator, ":" the
// time separator, text in "..." or '...' as it stands; letters are case-blind
// and every other character is copied.
QString FormatDateTime(const QString &pattern, TDateTime value);

// The workstation's regional formats: day.month.year and a 24-hour time.
QString ShortDateFormat(); // "dd.mm.yyyy"
QString LongTimeFormat();  // "hh:nn:ss"

// The short date; then a blank and the long time unless the time is exactly
// midnight. This is the date-time text of settings and report files.
QString DateTimeToStr(TDateTime value);
QString DateToStr(TDateTime value);

// Reads what DateTimeToStr writes: a date "d.m.yyyy", a time "h:mm[:ss]", or
// a date, blanks and a time. False, leaving *value alone, for anything else.
bool TryStrToDateTime(const QString &text, TDateTime *value);
