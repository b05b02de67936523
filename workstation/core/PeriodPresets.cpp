/*
 * Works out periods of local time as date-times counted in days, so whole days are added as plain
 * numbers and minutes as fractions. The presets start from the injected clock, cut to midnight for
 * whole days, while the shift functions place minutes after midnight on a given day. Check judges
 * a finished period separately and changes nothing.
 */
#include "workstation/core/PeriodPresets.h"

#include <cmath>

namespace {

constexpr qint64 MSecsPerMinute = 60000;
constexpr qint64 MSecsPerDayInt = 86400000;

TDateTime DayOf(TDateTime value) { return EncodeDateTime(DateOf(value)); }

TPeriod WholeDays(TDateTime first, TDateTime last) { return {first, EndOfDay(last)}; }

} // namespace

TDateTime EndOfDay(TDateTime day) { return EncodeDateTime(DateOf(day), QTime(23, 59, 59, 999)); }

TDateTime MinutesToTime(int minutes) { return EncodeTime(minutes / 60, minutes % 60, 0); }

bool TShiftTimes::Exists(int shift) const { return Starts[shift] != Ends[shift]; }

bool TShiftTimes::PastMidnight(int shift) const { return Ends[shift] < Starts[shift]; }

int TShiftTimes::FirstShiftStartOffset() const { return PastMidnight(0) ? 1 : 0; }

int TShiftTimes::SecondShiftEndOffset() const { return !Exists(2) && PastMidnight(1) ? 1 : 0; }

int TShiftTimes::ThirdShiftEndOffset() const { return PastMidnight(2) ? 1 : 0; }

TPeriod TShiftTimes::ShiftOn(int shift, TDateTime day) const {
    const TDateTime date = DayOf(day);
    const int startOffset = shift == 0 ? FirstShiftStartOffset() : 0;
    const int endOffset = shift == 1 ? SecondShiftEndOffset() : shift == 2 ? ThirdShiftEndOffset() : 0;
    // A first shift from 22:00 to 06:00 belongs to the day it ends on: for the 10th it runs from
    // the 9th at 22:00 to the 10th at 06:00.
    return {date - startOffset + MinutesToTime(Starts[shift]), date + endOffset + MinutesToTime(Ends[shift])};
}

TPeriod TShiftTimes::DayShown(TDateTime day, TDateTime start, TDateTime end, int preferred) const {
    const QTime from = TimeOf(start);
    // Only the times of day count here; any date carried by start or end is dropped.
    const QTime to = TimeOf(end);
    // The fields hold whole seconds.
    const auto second = [](QTime time) { return time.msecsSinceStartOfDay() / 1000; };
    const auto shown = [&](int shift) {
        return Exists(shift) && second(from) == Starts[shift] * 60 && second(to) == Ends[shift] * 60;
    };
    if (preferred >= 0 && preferred < 3 && shown(preferred))
        return ShiftOn(preferred, day);
    for (int shift = 0; shift < 3; ++shift)
        if (shown(shift))
            return ShiftOn(shift, day);
    const TDateTime date = DayOf(day);
    // Equal times that match no shift stand for a full 24 hours, 08:00 to 08:00 the next day,
    // rather than an empty period.
    return {EncodeDateTime(DateOf(date), from), EncodeDateTime(DateOf(date).addDays(to <= from ? 1 : 0), to)};
}

TPeriodPresets::TPeriodPresets(TClock now) : now_(std::move(now)) {}

TDateTime TPeriodPresets::Today() const { return DayOf(now_()); }

TPeriod TPeriodPresets::DaysAgo(int k) const { return WholeDays(Today() - k, Today() - k); }

TPeriod TPeriodPresets::ThisWeek() const {
    const QDate today = DateOf(Today());
    // Qt numbers Monday 1 and Sunday 7, so a Wednesday goes back two days and a Sunday six.
    const TDateTime monday = EncodeDateTime(today.addDays(1 - today.dayOfWeek()));
    return WholeDays(monday, monday + 6);
}

TPeriod TPeriodPresets::ThisMonth() const {
    const QDate today = DateOf(Today());
    const QDate first(today.year(), today.month(), 1);
    return WholeDays(EncodeDateTime(first), EncodeDateTime(first.addDays(first.daysInMonth() - 1)));
}

TPeriod TPeriodPresets::LastDays(int n) const { return WholeDays(Today() - (n - 1), Today()); }

TPeriod TPeriodPresets::LastPeriod(int entry) const {
    // An entry outside the list, negative ones included, throws std::out_of_range.
    const int minutes = LastMinutes.at(static_cast<size_t>(entry));
    // The clock is read once, so the two ends are exactly the entry's minutes apart.
    const TDateTime now = now_();
    return {now - minutes * OneMinute, now};
}

TPeriodCheck TPeriodPresets::Check(const TPeriod &period) {
    const auto length = static_cast<qint64>(std::llround((period.To - period.From) * MSecsPerDay));
    if (length < 0)
        return TPeriodCheck::Reversed;
    if (length < MSecsPerMinute)
        return TPeriodCheck::TooShort;
    // The division drops a part day: 94 calendar days ending at 23:59:59.999 are one millisecond
    // short of 94 days, count as 93 and pass.
    if (length / MSecsPerDayInt > MaxWholeDays)
        return TPeriodCheck::TooLong;
    return TPeriodCheck::Ok;
}
