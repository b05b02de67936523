#pragma once

#include "platform/datetime/DateTime.h"

#include <QString>

// Reads a date-time text back in the pattern it was written with
// (FormatDateTime's notation: d/dd, m/mm, yy/yyyy, h/hh, n/nn, s/ss, "mm"
// after an hour for minutes, quoted and other characters as they stand). A two-digit
// year lies within fifty years of today. False, leaving *value alone, for a
// text that does not follow the pattern or names no real date or time.
bool TryStrToDateTimeAs(const QString &pattern, const QString &text, TDateTime *value);
