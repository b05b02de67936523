#include "workstation/core/TimeTyping.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

const QTime Shown(12, 34, 56);
const QDate ShownDate(2026, 12, 16);

// Keys one by one, as the field hands them on, and the end of the entry.
void Play(TSectionTyping &typing, const char *keys) {
    for (const char *key = keys; *key != 0; ++key)
        typing.Type(QString(QChar::fromLatin1(*key)));
    typing.End();
}

} // namespace

// The rules without a screen: where an entry begins and what it clears.
TEST(TimeTypingTest, AnEntryBeginsAtTheSectionOfTheCaretOrTheSelection) {
    const struct {
        int caret, selectionStart, selectionLength;
        const char *typed;
        QTime expected;
    } cases[] = {
        {8, 0, 8, "7", QTime(7, 0, 0)},      // the whole text
        {0, -1, 0, "7", QTime(7, 34, 56)},   // the caret in the hours
        {4, -1, 0, "7", QTime(12, 7, 56)},   // the caret in the minutes
        {8, -1, 0, "7", QTime(12, 34, 7)},   // the caret at the end
        {8, 2, 6, "7", QTime(12, 7, 0)},     // from the first colon on
        {3, 2, 1, "1:2", QTime(1, 2, 0)},    // only a colon: as at the caret, a whole time
        {5, 3, 2, "", QTime(12, 0, 56)},     // the minutes cleared before a key
        {7, -1, 0, "235959", QTime(23, 59, 59)},   // a whole time from the seconds
        {4, -1, 0, "7:05:00", QTime(7, 5, 0)},     // a whole time from the minutes
        {4, -1, 0, "18:30", QTime(18, 30, 0)},     // without seconds: 00 seconds
        {4, -1, 0, "7:05", QTime(7, 5, 0)},
        {7, -1, 0, "18:30", QTime(18, 30, 0)},
        {0, -1, 0, "18:30", QTime(18, 30, 0)},
        {0, -1, 0, "7:05", QTime(7, 5, 0)},
        {0, -1, 0, "1830", QTime(18, 30, 0)},
        {4, -1, 0, "2359", QTime(12, 23, 59)},     // digits alone: the minutes and seconds
        {4, -1, 0, "07", QTime(12, 7, 56)},
        {8, 0, 8, "24:00", Shown},                 // no hour 24: refused
        {0, -1, 0, "25", Shown},
        {7, -1, 0, "24:00", Shown},                // refused as a whole time
        {4, -1, 0, "24:00", Shown},
        {8, 0, 8, "12:60", Shown},                 // no minute 60
        {8, 0, 8, "99", Shown},                    // no hour 99, nor 9 and 9 minutes
        {4, -1, 0, "60", Shown},
        {4, -1, 0, "99", Shown},
        {8, 0, 8, "23:59:59:59", Shown},           // keys past a whole time: refused
    };
    for (const auto &c : cases) {
        TTimeTyping typing;
        typing.Begin(Shown, c.caret, c.selectionStart, c.selectionLength);
        Play(typing, c.typed);
        EXPECT_EQ(typing.Time(), c.expected) << c.caret << " " << c.selectionStart << " " << c.typed;
    }
}

// A paste is one entry, taken only when every character of it is.
TEST(TimeTypingTest, APasteIsTakenWholeOrNotAtAll) {
    const struct {
        const char *text;
        bool taken;
    } cases[] = {
        {"235959", true}, {"7:05", true},   {"1:5", true},    {"24:00", false}, {"12:60", false},
        {"", false},      {":", false},     {"7.05", false},  {"12:34:56:78", false},
    };
    for (const auto &c : cases) {
        TTimeTyping typing;
        typing.Begin(Shown, 8, 0, 8);
        EXPECT_EQ(typing.Type(QString::fromLatin1(c.text)) && typing.End(), c.taken) << c.text;
    }
}

// Dates in every form a dispatcher types, from wherever the entry begins.
TEST(DateTypingTest, EveryFormTypedIsTheDateTyped) {
    const struct {
        int caret, selectionStart, selectionLength;
        const char *typed;
        QDate expected;
    } cases[] = {
        {8, 0, 8, "15.12.26", QDate(2026, 12, 15)}, // the whole text
        {8, 0, 8, "151226", QDate(2026, 12, 15)},
        {8, 0, 8, "1.3.25", QDate(2025, 3, 1)},
        {8, 0, 8, "31.12.2026", QDate(2026, 12, 31)},
        {8, 0, 8, "01.01.2000", QDate(2000, 1, 1)},
        {8, 0, 8, "31.12.1999", QDate(1999, 12, 31)}, // four digits of the century before
        {8, 0, 8, "29.02.24", QDate(2024, 2, 29)},
        {8, 0, 8, "29.02.2024", QDate(2024, 2, 29)},
        {8, 0, 8, "1.3", QDate(2026, 3, 1)},          // the year kept
        {0, -1, 0, "15.12.26", QDate(2026, 12, 15)},  // the caret in the day
        {0, -1, 0, "151226", QDate(2026, 12, 15)},
        {0, -1, 0, "3", QDate(2026, 12, 3)},          // the day alone
        {4, -1, 0, "15.12.26", QDate(2026, 12, 15)},  // the caret in the month
        {4, -1, 0, "151226", QDate(2026, 12, 15)},
        {4, -1, 0, "1.3.25", QDate(2025, 3, 1)},
        {4, -1, 0, "31.12.2026", QDate(2026, 12, 31)},
        {4, -1, 0, "05", QDate(2026, 5, 16)},         // the month alone
        {7, -1, 0, "15.12.26", QDate(2026, 12, 15)},  // the caret in the year
        {7, -1, 0, "151226", QDate(2026, 12, 15)},
        {7, -1, 0, "1.3.25", QDate(2025, 3, 1)},
        {7, -1, 0, "31.12.2026", QDate(2026, 12, 31)},
        {7, -1, 0, "25", QDate(2025, 12, 16)},        // the year alone
        {7, -1, 0, "2025", QDate(2025, 12, 16)},
        {3, 3, 2, "02", QDate(2026, 2, 16)},          // over the month
        // Slashes, dashes and the Russian keypad's commas separate as dots do.
        {8, 0, 8, "15/12/26", QDate(2026, 12, 15)},
        {8, 0, 8, "15-12-2026", QDate(2026, 12, 15)},
        {8, 0, 8, "15,12,26", QDate(2026, 12, 15)},
        {8, 0, 8, "1/3", QDate(2026, 3, 1)},
        {4, -1, 0, "15/12/26", QDate(2026, 12, 15)},
        {4, -1, 0, "1-3-25", QDate(2025, 3, 1)},
        {7, -1, 0, "15,12,2026", QDate(2026, 12, 15)},
        {7, -1, 0, "1/3/25", QDate(2025, 3, 1)},
        // No calendar has them: refused, the date kept.
        {8, 0, 8, "29.02.25", ShownDate},
        {8, 0, 8, "29.02.2025", ShownDate},
        {8, 0, 8, "32.01.26", ShownDate},
        {8, 0, 8, "31.04.26", ShownDate},
        {8, 0, 8, "31.4.", ShownDate},
        {8, 0, 8, "00.12.26", ShownDate},
        {8, 0, 8, "15.13.26", ShownDate},
        {8, 0, 8, "15.0.26", ShownDate},
        {8, 0, 8, "29.02.19", ShownDate},             // refused when the entry ends
        {8, 0, 8, "15.12.202", ShownDate},            // three digits are no year
        {4, -1, 0, "13", ShownDate},                  // no month, and no whole date
        {4, -1, 0, "99", ShownDate},
        // Year first, or keys past a whole date: refused, not taken in part.
        {8, 0, 8, "2026-12-15", ShownDate},
        {4, -1, 0, "2026-12-15", ShownDate},
        {7, -1, 0, "2026-12-15", ShownDate},
        {8, 0, 8, "15.12.2126", ShownDate},
        {8, 0, 8, "15.12.26.1", ShownDate},
        {8, 0, 8, "1512261", ShownDate},
    };
    for (const auto &c : cases) {
        TDateTyping typing;
        typing.Begin(ShownDate, c.caret, c.selectionStart, c.selectionLength);
        Play(typing, c.typed);
        EXPECT_EQ(typing.Date(), c.expected) << c.caret << " " << c.selectionStart << " " << c.typed;
        EXPECT_EQ(typing.Refused(), c.expected == ShownDate) << c.typed;
    }
}

// 31.12 over 30.11 is refused only with a year that has no such day; the
// field shows the last day of the month until the year comes.
TEST(DateTypingTest, ADayTheMonthLacksWaitsForTheYear) {
    TDateTyping typing;
    typing.Begin(QDate(2026, 11, 30), 8, 0, 8);
    for (const int digit : {2, 9})
        typing.Digit(digit);
    typing.Separator();
    for (const int digit : {0, 2})
        typing.Digit(digit);
    EXPECT_FALSE(typing.Refused());
    EXPECT_EQ(typing.Date(), QDate(2026, 2, 28));
    for (const int digit : {2, 4})
        typing.Digit(digit);
    EXPECT_TRUE(typing.End());
    EXPECT_EQ(typing.Date(), QDate(2024, 2, 29));
}

TEST(DateTypingTest, APasteIsTakenWholeOrNotAtAll) {
    const struct {
        const char *text;
        bool taken;
    } cases[] = {
        {"15.12.26", true}, {"151226", true},    {"31.12.2026", true}, {"1.3.25", true},
        {"29.02.25", false}, {"2026-12-15", false}, {"15/12/26", true},   {"", false},
        {".", false},        {"15.12.26.1", false}, {"15-12-2026", true}, {"15,12,26", true},
        {"15;12;26", false},
    };
    for (const auto &c : cases) {
        TDateTyping typing;
        typing.Begin(ShownDate, 8, 0, 8);
        EXPECT_EQ(typing.Type(QString::fromLatin1(c.text)) && typing.End(), c.taken) << c.text;
    }
}

// A digit typed into a section that shows fewer digits than it holds (a
// Backspace or Delete took some, or a selection inside it stands for them)
// goes in among those left, and the entry goes on from there.
TEST(DateTypingTest, ADigitGoesInAmongTheDigitsASectionStillShows) {
    const QDate november(2026, 11, 30);
    const struct {
        QDate date;
        const char *drawn, *shown;
        int caret, selectionStart, selectionLength;
        const char *typed;
        QDate expected; // none: refused
    } cases[] = {
        {ShownDate, "16.12.26", "16.12.2", 7, -1, 0, "5", QDate(2025, 12, 16)},
        {ShownDate, "16.12.26", "1.12.26", 1, -1, 0, "4", QDate(2026, 12, 14)},
        {ShownDate, "16.12.26", "16.1.26", 4, -1, 0, "1", QDate(2026, 11, 16)},
        {ShownDate, "16.12.26", "6.12.26", 0, -1, 0, "2", QDate(2026, 12, 26)},
        {ShownDate, "16.12.26", ".12.26", 0, -1, 0, "25", QDate(2026, 12, 25)},
        {ShownDate, "16.12.26", "16.12.", 6, -1, 0, "25", QDate(2025, 12, 16)},
        {ShownDate, "16.12.26", "16.12.", 6, -1, 0, "20", QDate(2020, 12, 16)}, // a year of the century
        {ShownDate, "16.12.26", "16.12.26", 8, 7, 1, "5", QDate(2025, 12, 16)},  // a digit selected
        {ShownDate, "16.12.26", "16.12.2", 7, -1, 0, "5.", QDate(2025, 12, 16)},
        {ShownDate, "16.12.26", "1.12.26", 1, -1, 0, "41", QDate(2026, 1, 14)}, // on into the month
        {ShownDate, "16.12.26", "1.12.26", 1, -1, 0, "4.1.25", QDate(2025, 1, 14)},
        {ShownDate, "16.12.2026", "16.12.026", 6, -1, 0, "2", QDate(2026, 12, 16)},
        {ShownDate, "16.12.2026", "16.12.26", 6, -1, 0, "20", QDate(2026, 12, 16)},
        {ShownDate, "16.12.2026", "16.12.20", 8, -1, 0, "25", QDate(2025, 12, 16)},
        {ShownDate, "16.12.26", "", 0, -1, 0, "1.3", QDate(2026, 3, 1)}, // every digit gone: typed afresh
        {ShownDate, "16.12.26", "..", 0, -1, 0, "151225", QDate(2025, 12, 15)},
        // No value with the digits left, or a key past the last section.
        {ShownDate, "16.12.26", "6.12.26", 0, -1, 0, "4", {}},
        {ShownDate, "16.12.26", "16.1.26", 4, -1, 0, "3", {}},
        {ShownDate, "16.12.26", ".12.26", 0, -1, 0, "32", {}},
        {november, "30.11.26", "3.11.26", 1, -1, 0, "1", {}},
        {ShownDate, "16.12.26", "16.12.2", 7, -1, 0, "57", {}},
        {ShownDate, "16.12.2026", "16.12.026", 6, -1, 0, "1", {}},
        {ShownDate, "16.12.2026", "16.12.20", 8, -1, 0, "2", {}}, // three digits are no year
    };
    for (const auto &c : cases) {
        TDateTyping typing;
        typing.Begin(c.date, c.caret, c.selectionStart, c.selectionLength, QString::fromLatin1(c.shown),
                     QString::fromLatin1(c.drawn));
        Play(typing, c.typed);
        EXPECT_EQ(typing.Date(), c.expected.isValid() ? c.expected : c.date) << c.shown << " " << c.typed;
        EXPECT_EQ(typing.Refused(), !c.expected.isValid()) << c.shown << " " << c.typed;
    }
}

TEST(TimeTypingTest, ADigitGoesInAmongTheDigitsASectionStillShows) {
    const struct {
        const char *shown;
        int caret;
        const char *typed;
        QTime expected; // none: refused
    } cases[] = {
        {"1:34:56", 1, "3", QTime(13, 34, 56)},  {":34:56", 0, "7", QTime(7, 34, 56)},
        {":34:56", 0, "07", QTime(7, 34, 56)},   {"12:4:56", 3, "1", QTime(12, 14, 56)},
        {"12:34:5", 7, "9", QTime(12, 34, 59)},  {"12:34:", 6, "07", QTime(12, 34, 7)},
        {"::", 0, "18:30", QTime(18, 30, 0)},    // every digit gone: a whole time typed afresh
        {"12:4:56", 3, "23:59:59", QTime(23, 59, 59)}, // a whole time from a later section
        {"2:34:56", 0, "5", {}},                 {"12:4:56", 3, "7", {}},
        {"12:34:6", 6, "6", {}},
    };
    for (const auto &c : cases) {
        TTimeTyping typing;
        typing.Begin(Shown, c.caret, -1, 0, QString::fromLatin1(c.shown), u"12:34:56");
        Play(typing, c.typed);
        EXPECT_EQ(typing.Time(), c.expected.isValid() ? c.expected : Shown) << c.shown << " " << c.typed;
        EXPECT_EQ(typing.Refused(), !c.expected.isValid()) << c.shown << " " << c.typed;
    }
}
