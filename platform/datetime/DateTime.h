#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

// The unit of every time in files and in the database: days since
// 1899-12-30 00:00, the fraction being the time of day. Before that day the
// whole part is negative while the fraction still counts forward from
// midnight: -1.25 is 1899-12-29 06:00.
using TDateTime = double;

constexpr double HoursPerDay = 24.0;
constexpr double MinutesPerDay = 1440.0;
constexpr double SecondsPerDay = 86400.0;
constexpr double MSecsPerDay = 86400000.0;
constexpr TDateTime OneHour = 1.0 / HoursPerDay;
constexpr TDateTime OneMinute = 1.0 / MinutesPerDay;
constexpr TDateTime OneSecond = 1.0 / SecondsPerDay;

QDate DateTimeEpoch();

// A date and time of day, rounded to the millisecond. An invalid date gives 0.
TDateTime EncodeDateTime(const QDate &date, const QTime &time = QTime(0, 0));
TDateTime EncodeDate(int year, int month, int day);
TDateTime EncodeTime(int hour, int minute, int second, int msec = 0);

QDate DateOf(TDateTime value);
QTime TimeOf(TDateTime value);

// The wall-clock reading of `value` as a QDateTime of the given Qt::TimeSpec (no zone
// conversion happens: a TDateTime carries no zone of its own).
QDateTime ToQDateTime(TDateTime value, Qt::TimeSpec timeSpec = Qt::UTC);
TDateTime FromQDateTime(const QDateTime &value);

// Now on the local clock and on UTC.
TDateTime Now();
TDateTime NowUTC();
