/*
 * Converts between TDateTime and Qt's dates and times. Reading goes through Split and writing
 * through EncodeDateTime, and both count the fraction forward from midnight on negative days too,
 * so a value survives the round trip to the millisecond.
 */
#include "platform/datetime/DateTime.h"

#include <cmath>

namespace {

struct DayAndMsec {
    qint64 day;  // days from the epoch, negative before it
    qint64 msec; // milliseconds since midnight of that day
};

DayAndMsec Split(TDateTime value) {
    double whole = std::trunc(value);
    qint64 msec = std::llround(std::fabs(value - whole) * MSecsPerDay);
    // Without this carry 1.9999999999 would give 86400000 ms, which is no valid QTime; it becomes
    // day 2 at midnight.
    if (msec >= qint64(MSecsPerDay)) {
        // Rounding reached the next midnight, which lies away from zero.
        msec -= qint64(MSecsPerDay);
        whole += value < 0 ? -1 : 1;
    }
    return {qint64(whole), msec};
}

} // namespace

QDate DateTimeEpoch() { return QDate(1899, 12, 30); }

TDateTime EncodeDateTime(const QDate &date, const QTime &time) {
    if (!date.isValid())
        return 0;
    const qint64 day = DateTimeEpoch().daysTo(date);
    const double fraction = (time.isValid() ? time.msecsSinceStartOfDay() : 0) / MSecsPerDay;
    // 28 December 1899 18:00 is day -2 with fraction 0.75, hence -2.75.
    return day >= 0 ? day + fraction : day - fraction;
}

TDateTime EncodeDate(int year, int month, int day) { return EncodeDateTime(QDate(year, month, day)); }

TDateTime EncodeTime(int hour, int minute, int second, int msec) {
    // The parts are not range-checked: 24 hours simply give 1.0.
    return ((hour * 60.0 + minute) * 60.0 * 1000.0 + second * 1000.0 + msec) / MSecsPerDay;
}

QDate DateOf(TDateTime value) { return DateTimeEpoch().addDays(Split(value).day); }

QTime TimeOf(TDateTime value) { return QTime::fromMSecsSinceStartOfDay(int(Split(value).msec)); }

QDateTime ToQDateTime(TDateTime value, Qt::TimeSpec timeSpec) {
    const DayAndMsec parts = Split(value);
    return QDateTime(DateTimeEpoch().addDays(parts.day), QTime::fromMSecsSinceStartOfDay(int(parts.msec)), timeSpec);
}

TDateTime FromQDateTime(const QDateTime &value) { return EncodeDateTime(value.date(), value.time()); }

TDateTime Now() { return FromQDateTime(QDateTime::currentDateTime()); }

TDateTime NowUTC() { return FromQDateTime(QDateTime::currentDateTimeUtc()); }
