#pragma once

#include "workstation/core/SectionTyping.h"

#include <QDate>
#include <QTime>

// A time of day typed into an hours:minutes:seconds field shown as
// "HH:mm:ss" (`TSectionTyping`): a whole time given without seconds has 00
// seconds, and a digit that makes no hour or minute refuses the entry.
class TTimeTyping : public TSectionTyping {
public:
    TTimeTyping();

    void Begin(QTime time, int caret, int selectionStart, int selectionLength, QStringView shown = {},
               QStringView drawn = {});
    // Whole seconds: the field holds no milliseconds once typed into.
    QTime Time() const;
};

// A date typed into a field shown as "dd.MM.yy" or "dd.MM.yyyy"
// (`TSectionTyping`), day first, with dots, slashes, dashes or commas between
// the sections or without: a year of two digits lies in the century of the date
// shown, one of four digits begins with that century or the one before; a
// date given without its month or year keeps the ones shown. A date no
// calendar has refuses the entry, once no year typed after it could make it
// one (29.02 waits for its year).
class TDateTyping : public TSectionTyping {
public:
    TDateTyping();

    void Begin(QDate date, int caret, int selectionStart, int selectionLength, QStringView shown = {},
               QStringView drawn = {});
    // While the year of a 29th of February is still being typed, the last
    // day of the month.
    QDate Date() const;
};
