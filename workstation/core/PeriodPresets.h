#pragma once

#include "platform/datetime/DateTime.h"

#include <array>
#include <functional>

// A period of local time, both ends included.
struct TPeriod {
    TDateTime From = 0;
    TDateTime To = 0;
};

// The dispatcher's three shifts, minutes after midnight. A shift exists when
// its start differs from its end; one that ends before it starts runs past
// midnight.
struct TShiftTimes {
    std::array<int, 3> Starts{};
    std::array<int, 3> Ends{};

    bool Exists(int shift) const;
    bool PastMidnight(int shift) const;
    // 1 when the first shift starts on the day before (it runs past midnight).
    int FirstShiftStartOffset() const;
    // The day the last shift ends on, relative to the chosen day: the third
    // shift's when it exists, else the second's.
    int SecondShiftEndOffset() const;
    int ThirdShiftEndOffset() const;
    // The shift (0, 1, 2) on the given day: the start on the day before for a
    // first shift past midnight, the end on the day after for a last shift
    // past midnight.
    TPeriod ShiftOn(int shift, TDateTime day) const;
    // What a day with a start and an end time of day stands for: from the
    // start on that day to the end on it, or on the next day when the end
    // does not come after the start. The times of an existing shift stand
    // for that shift on the day (`ShiftOn`), the preferred one (0 to 2) first
    // where two shifts share their times.
    TPeriod DayShown(TDateTime day, TDateTime start, TDateTime end, int preferred = -1) const;
};

// A time of day from minutes after midnight.
TDateTime MinutesToTime(int minutes);

enum class TPeriodCheck { Ok, Reversed, TooShort, TooLong };

// The period presets of the request dialogs, all whole days on an injectable
// local clock.
class TPeriodPresets {
public:
    using TClock = std::function<TDateTime()>;

    static constexpr int MaxWholeDays = 93;
    // The entries of the "Last" list, in minutes.
    static constexpr std::array<int, 7> LastMinutes{5, 10, 15, 20, 25, 30, 60};

    explicit TPeriodPresets(TClock now = Now);

    TDateTime CurrentTime() const { return now_(); }
    TDateTime Today() const;
    // Today, yesterday, the day before (k = 0, 1, 2): the whole day.
    TPeriod DaysAgo(int k) const;
    // From the latest Monday on or before today to the Sunday after it.
    TPeriod ThisWeek() const;
    TPeriod ThisMonth() const;
    // Today and the n - 1 days before.
    TPeriod LastDays(int n) const;
    // The last minutes of the "Last" list's entry up to now.
    TPeriod LastPeriod(int entry) const;

    // At least one minute and at most MaxWholeDays whole days, counted in
    // whole milliseconds so that the bounds hold exactly.
    static TPeriodCheck Check(const TPeriod &period);

private:
    TClock now_;
};

// The end of a whole day: 23:59:59.999.
TDateTime EndOfDay(TDateTime day);
