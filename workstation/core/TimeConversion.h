#pragma once

#include "platform/datetime/DateTime.h"

#include <QTimeZone>

// The server keeps every time in UTC; the dispatcher sees and enters local
// time. Each value is converted with the zone's rules in force at that value's
// own date, so a winter time converted in summer is not an hour off.
TDateTime UTCToLocal(TDateTime utc);
TDateTime LocalToUTC(TDateTime local);

// A local time skipped when the clocks go forward is read with the offset
// before the change; one that happens twice is read as the later of the two.
TDateTime UTCToLocal(TDateTime utc, const QTimeZone &zone);
TDateTime LocalToUTC(TDateTime local, const QTimeZone &zone);

// The zone of the one-argument conversions: the system's, read at the first
// conversion, unless one was set (tests do). Safe on any thread.
QTimeZone LocalTimeZone();
void SetLocalTimeZone(const QTimeZone &zone);
