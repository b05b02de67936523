#pragma once

#include <QString>

// A duration given in days, in the interface language: "1 d. 12 h. 00 min. ",
// "02 min. 09 sec.", "00 sec.".
QString DurationToText(double days);

// The same with the minutes kept below one minute: "00 min. 42 sec.".
QString DayDurationText(double days);

// A duration given in days as a clock, "hh:mm:ss": a whole day reads
// "23:59:59", and more than a day its whole hours, "26:05:00".
QString ClockText(double days);

// The same clock in total hours throughout: a whole day reads "24:00:00".
QString HoursClockText(double days);

// The whole days and the clock of the rest: "1 d. 02:03:04", "00:00:59";
// a negative duration is its size after a "-".
QString FormatDuration(double days);

// A duration given in days as total hours, minutes and seconds, for report
// rows and totals: "26 h. 05 min. 07 sec.", "00 min. 42 sec.".
QString DurationText(double days);

// A state's duration given in days, for the sensor-use report: the whole
// days, hours and minutes where they count, always the seconds, without
// leading zeros: "1 days 6 h. 0 min. 0 sec.", "1 min. 30 sec.", "0 sec.";
// milliseconds are dropped.
QString StateDurationText(double days);

// A duration given in days as whole hours, a backslash and minutes, for
// the summaries' time columns: "26\\5", "0\\45"; seconds are dropped after
// the time of day is rounded to the millisecond.
QString FormatHoursMinutes(double days);

// How long ago something happened, for appending to its time:
// " (2 h. 24 min. ago)", " (3 d. 5 min. ago)"; empty under one minute.
QString AgoText(double days);
