/*
 * Gives TSectionTyping the rules for times and for dates, and turns its section values to and from
 * QTime and QDate. The rules say how wide a section is, which digits it accepts, what an untyped
 * one becomes and whether the values so far can still form an entry. They hold no state, so one
 * constant object of each kind serves all fields.
 */
#include "workstation/core/TimeTyping.h"

#include <algorithm>

namespace {

class TTimeRules : public TSectionTyping::TRules {
public:
    QChar Separator() const override { return u':'; }
    int Width(int, QStringView, const TSectionTyping::TValues &) const override { return 2; }
    int Value(int section, QStringView digits, const TSectionTyping::TValues &) const override {
        const int value = digits.toInt();
        // -1 refuses the digits: 23 passes as an hour, 24 does not, though it would as a minute.
        return value <= (section == 0 ? 23 : 59) ? value : -1;
    }
    int Blank(int, const TSectionTyping::TValues &) const override { return 0; }
    bool Possible(const TSectionTyping::TValues &, int) const override { return true; }
};

enum { Day, Month, Year };

class TDateRules : public TSectionTyping::TRules {
public:
    QChar Separator() const override { return u'.'; }
    // The Russian keypad's decimal key sends a comma.
    bool IsSeparator(QChar key) const override {
        return key == u'.' || key == u'/' || key == u'-' || key == u',';
    }
    int Width(int section, QStringView digits, const TSectionTyping::TValues &before) const override {
        if (section != Year || digits.size() < 2)
            return section == Year ? 4 : 2;
        // The first two digits decide the width. With 2024 shown, 20 and 19 wait for two more
        // digits, while 21 is already a whole year, 2021.
        const int century = digits.left(2).toInt();
        return century == before[Year] / 100 || century == before[Year] / 100 - 1 ? 4 : 2;
    }
    int Value(int section, QStringView digits, const TSectionTyping::TValues &before) const override {
        const int value = digits.toInt();
        switch (section) {
        case Day:
            return value >= 1 && value <= 31 ? value : -1;
        case Month:
            return value >= 1 && value <= 12 ? value : -1;
        default:
            // With 2024 shown, 07 gives 2024 / 100 * 100 + 7 = 2007. Three digits are no year.
            if (digits.size() <= 2)
                return before[Year] / 100 * 100 + value;
            return digits.size() == 4 ? value : -1;
        }
    }
    int Blank(int section, const TSectionTyping::TValues &before) const override { return before[size_t(section)]; }
    bool Possible(const TSectionTyping::TValues &values, int settled) const override {
        if (settled <= Month)
            return true;
        // Here `settled` counts sections, so Year (2) means that day and month are known: 31.04 is
        // refused now, whatever the year.
        if (settled == Year) // 2000 was a leap year: the 29th of February waits for its year
            return values[Day] <= QDate(2000, values[Month], 1).daysInMonth();
        return QDate::isValid(values[Year], values[Month], values[Day]);
    }
};

const TTimeRules TimeRules;
const TDateRules DateRules;

} // namespace

TTimeTyping::TTimeTyping() : TSectionTyping(TimeRules) {}

void TTimeTyping::Begin(QTime time, int caret, int selectionStart, int selectionLength, QStringView shown,
                        QStringView drawn) {
    TSectionTyping::Begin({time.hour(), time.minute(), time.second()}, caret, selectionStart, selectionLength, shown,
                          drawn);
}

QTime TTimeTyping::Time() const {
    const TValues &values = Values();
    return {values[0], values[1], values[2]};
}

TDateTyping::TDateTyping() : TSectionTyping(DateRules) {}

void TDateTyping::Begin(QDate date, int caret, int selectionStart, int selectionLength, QStringView shown,
                        QStringView drawn) {
    TSectionTyping::Begin({date.day(), date.month(), date.year()}, caret, selectionStart, selectionLength, shown,
                          drawn);
}

QDate TDateTyping::Date() const {
    const TValues &values = Values();
    const QDate month(values[Year], values[Month], 1);
    // The day is cut to the month's length, so 29.02 with 2023 gives the 28th; the 1 comes off
    // because counting starts at the first.
    return month.addDays(std::min(values[Day], month.daysInMonth()) - 1);
}
