#include "workstation/core/MaskedEntry.h"
#include "workstation/core/MaskedValues.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

const QTime Shown(12, 34, 56);
const QDate ShownDate(2026, 12, 16);

const TMaskedEntry::TLayout TimeLayout{QStringLiteral(":"), 2, 2};
const TMaskedEntry::TLayout DateLayout{QStringLiteral("./-,"), 2, 4};
const TMaskedEntry::TLayout FourDigitDateLayout{QStringLiteral("./-,"), 4, 4};

// Keys played into a text from a caret or over a selection, as the field
// hands them on: digits and separators, "<" Backspace, ">" Delete. Gives the
// text and the caret after them.
std::pair<QString, int> Play(const TMaskedEntry::TLayout &layout, const QString &text, int caret,
                             int selectionStart, int selectionLength, const char *keys) {
    TMaskedEntry entry;
    QString shown = text;
    for (const char *key = keys; *key != 0; ++key) {
        entry.Begin(layout, shown, text, caret, selectionStart, selectionLength);
        if (*key == '<' || *key == '>')
            entry.Erase(*key == '<');
        else
            entry.Type(QString(QChar::fromLatin1(*key)));
        shown = entry.Text();
        caret = entry.Caret();
        selectionLength = 0;
    }
    return {shown, caret};
}

QTime TimeTyped(int caret, int selectionStart, int selectionLength, const char *keys) {
    const auto read = ReadMaskedTime(
        Play(TimeLayout, Shown.toString(u"HH:mm:ss"), caret, selectionStart, selectionLength, keys).first);
    return read.Read() ? read.value : Shown;
}

QDate DateTyped(int caret, int selectionStart, int selectionLength, const char *keys) {
    const QString text =
        Play(DateLayout, ShownDate.toString(u"dd.MM.yy"), caret, selectionStart, selectionLength, keys).first;
    const auto read = ReadMaskedDate(text, ShownDate);
    return read.Read() ? read.value : ShownDate;
}

} // namespace

// Keys typed from the caret, or over a selection, each in its place, and the
// text read as the field is left: ShownTime and ShownDate where the text is
// refused. The rows typed from a later section are the places they fill.
TEST(MaskedEntryTest, ATimeTypedFromTheCaretOrOverTheSelection) {
    const struct {
        int caret, selectionStart, selectionLength;
        const char *typed;
        QTime expected;
    } cases[] = {
        {8, 0, 8, "7", Shown},                   // the whole text: the minutes left blank
        {0, -1, 0, "7", Shown},                  // 72 hours
        {4, -1, 0, "7", QTime(12, 37, 56)},      // the caret in the minutes
        {8, -1, 0, "7", Shown},                  // no place at the end
        {8, 2, 6, "7", Shown},                   // from the first colon on: a blank after the 7
        {3, 2, 1, "1:2", QTime(12, 1, 26)},      // only a colon: as at the caret
        {5, 3, 2, "", Shown},                    // a selection alone clears nothing
        {7, -1, 0, "235959", QTime(12, 34, 52)}, // from the seconds: no place for the rest
        {4, -1, 0, "7:05:00", QTime(12, 37, 5)}, // from the minutes, in their places
        {4, -1, 0, "18:30", Shown},              // minute 81
        {4, -1, 0, "7:05", QTime(12, 37, 5)},
        {7, -1, 0, "18:30", QTime(12, 34, 51)},
        {0, -1, 0, "18:30", QTime(18, 30, 56)},
        {0, -1, 0, "7:05", QTime(7, 5, 56)},
        {0, -1, 0, "1830", QTime(18, 30, 56)},
        {4, -1, 0, "2359", QTime(12, 32, 35)},
        {4, -1, 0, "07", Shown},
        {8, 0, 8, "24:00", Shown}, // no hour 24: refused
        {0, -1, 0, "25", Shown},
        {7, -1, 0, "24:00", QTime(12, 34, 52)},
        {4, -1, 0, "24:00", QTime(12, 32, 40)},
        {8, 0, 8, "12:60", Shown}, // no minute 60
        {8, 0, 8, "99", Shown},    // no hour 99, nor 9 and 9 minutes
        {4, -1, 0, "60", QTime(12, 36, 6)},
        {4, -1, 0, "99", Shown},
        {8, 0, 8, "23:59:59:59", QTime(23, 59, 59)}, // keys past the seconds have no place
    };
    for (const auto &c : cases) {
        EXPECT_EQ(TimeTyped(c.caret, c.selectionStart, c.selectionLength, c.typed), c.expected)
            << c.caret << " " << c.selectionStart << " " << c.typed;
    }
}

// Dates in every form a dispatcher types over the whole text or from the
// day's start; from a later section, the places the keys fill.
TEST(MaskedEntryTest, ADateTypedFromTheCaretOrOverTheSelection) {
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
        {8, 0, 8, "1.3", ShownDate},                 // a blank after the month's 3
        {8, 0, 8, "1.3.", QDate(2026, 3, 1)},        // the year kept
        {0, -1, 0, "15.12.26", QDate(2026, 12, 15)}, // the caret in the day
        {0, -1, 0, "151226", QDate(2026, 12, 15)},
        {0, -1, 0, "3", ShownDate},        // day 36
        {4, -1, 0, "15.12.26", ShownDate}, // the caret in the month
        {4, -1, 0, "151226", ShownDate},
        {4, -1, 0, "1.3.25", ShownDate},
        {4, -1, 0, "31.12.2026", ShownDate},
        {4, -1, 0, "05", QDate(2056, 10, 16)}, // 0 in the month's second place, 5 in the year
        {7, -1, 0, "15.12.26", ShownDate},     // the caret in the year
        {7, -1, 0, "151226", ShownDate},
        {7, -1, 0, "1.3.25", ShownDate},
        {7, -1, 0, "31.12.2026", ShownDate},
        {7, -1, 0, "25", ShownDate}, // year 225
        {7, -1, 0, "2025", ShownDate},
        {3, 3, 2, "02", QDate(2026, 2, 16)}, // over the month
        // Slashes, dashes and the Russian keypad's commas separate as dots do.
        {8, 0, 8, "15/12/26", QDate(2026, 12, 15)},
        {8, 0, 8, "15-12-2026", QDate(2026, 12, 15)},
        {8, 0, 8, "15,12,26", QDate(2026, 12, 15)},
        {8, 0, 8, "1/3", ShownDate},
        {4, -1, 0, "15/12/26", ShownDate},
        {4, -1, 0, "1-3-25", ShownDate},
        {7, -1, 0, "15,12,2026", ShownDate},
        {7, -1, 0, "1/3/25", ShownDate},
        // No calendar has them: refused, the date kept.
        {8, 0, 8, "29.02.25", ShownDate},
        {8, 0, 8, "29.02.2025", ShownDate},
        {8, 0, 8, "32.01.26", ShownDate},
        {8, 0, 8, "31.04.26", ShownDate},
        {8, 0, 8, "31.4.", ShownDate},
        {8, 0, 8, "00.12.26", ShownDate},
        {8, 0, 8, "15.13.26", ShownDate},
        {8, 0, 8, "15.0.26", ShownDate},
        {8, 0, 8, "29.02.19", ShownDate},
        {8, 0, 8, "15.12.202", ShownDate}, // three digits are no year
        {4, -1, 0, "13", QDate(2036, 11, 16)},
        {4, -1, 0, "99", ShownDate},
        // Year first, or keys past a whole date: refused.
        {8, 0, 8, "2026-12-15", ShownDate},
        {4, -1, 0, "2026-12-15", ShownDate},
        {7, -1, 0, "2026-12-15", ShownDate},
        {8, 0, 8, "15.12.2126", ShownDate},
        {8, 0, 8, "15.12.26.1", ShownDate},
        {8, 0, 8, "1512261", ShownDate},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(DateTyped(c.caret, c.selectionStart, c.selectionLength, c.typed), c.expected)
            << c.caret << " " << c.selectionStart << " " << c.typed;
    }
}

// A paste over the whole text, not empty, is taken only when every character
// of it has a place and the text then reads as a time.
TEST(MaskedEntryTest, ATimePastedIsTakenWholeOrNotAtAll) {
    const struct {
        const char *text;
        bool taken;
    } cases[] = {
        {"235959", true}, {"7:05", true}, {"1:5", false}, {"1:5:", true},   {"24:00", false},       {"12:60", false},
        {"", false},      {":", false},   {"7.05", false}, {"12:34:56:78", false},
    };
    for (const auto &c : cases) {
        TMaskedEntry entry;
        entry.Begin(TimeLayout, QStringLiteral("12:34:56"), QStringLiteral("12:34:56"), 8, 0, 8);
        EXPECT_EQ(*c.text != 0 && entry.Type(QString::fromLatin1(c.text)) &&
                      ReadMaskedTime(entry.Text()).Read(),
                  c.taken)
            << c.text;
    }
}

// The same for a date.
TEST(MaskedEntryTest, ADatePastedIsTakenWholeOrNotAtAll) {
    const struct {
        const char *text;
        bool taken;
    } cases[] = {
        {"15.12.26", true},  {"151226", true},      {"31.12.2026", true}, {"1.3.25", true},
        {"29.02.25", false}, {"2026-12-15", false}, {"15/12/26", true},   {"", false},
        {".", false},        {"15.12.26.1", false}, {"15-12-2026", true}, {"15,12,26", true},
        {"15;12;26", false},
    };
    for (const auto &c : cases) {
        TMaskedEntry entry;
        entry.Begin(DateLayout, QStringLiteral("16.12.26"), QStringLiteral("16.12.26"), 8, 0, 8);
        EXPECT_EQ(*c.text != 0 && entry.Type(QString::fromLatin1(c.text)) &&
                      ReadMaskedDate(entry.Text(), ShownDate).Read(),
                  c.taken)
            << c.text;
    }
}

// Each key in its place: what the text shows after it, and where the caret is.
TEST(MaskedEntryTest, EachKeyTakesThePlaceAtTheCaret) {
    const struct {
        const TMaskedEntry::TLayout *layout;
        const char *text;
        int caret, selectionStart, selectionLength;
        const char *keys;
        const char *shown;
        int caretAfter;
    } cases[] = {
        {&DateLayout, "16.12.26", 0, -1, 0, "3", "36.12.26", 1},     // over the digit at the caret
        {&DateLayout, "16.12.26", 1, -1, 0, "4", "14.12.26", 3},     // on past the separator
        {&DateLayout, "16.12.26", 2, -1, 0, "0", "16.02.26", 4},     // the caret before a separator
        {&DateLayout, "16.12.26", 1, -1, 0, "4.", "14.12.26", 3},    // a separator after a filled section
        {&DateLayout, "16.12.26", 0, 0, 8, "1.3.25", "01.03.25", 8}, // a separator ends a section
        {&DateLayout, "16.12.26", 0, 0, 8, "1", "1 .  .  ", 1},      // a selection is blanked first
        {&DateLayout, "16.12.26", 0, -1, 0, ".", "16.12.26", 3},     // a separator at a section's start
        {&DateLayout, "16.12.26", 8, -1, 0, "<", "16.12.2 ", 7},     // Backspace blanks
        {&DateLayout, "16.12.26", 3, -1, 0, "<", "1 .12.26", 1},     // past the separator
        {&DateLayout, "16.12.26", 0, -1, 0, ">>", " 6.12.26", 0},    // Delete blanks at the caret
        {&DateLayout, "16.12.26", 8, -1, 0, "<09", "16.12.209", 9},  // a third digit of the year
        {&DateLayout, "16.12.26", 8, -1, 0, "<<2025", "16.12.2025", 10},
        {&DateLayout, "16.12.26", 8, -1, 0, "<<20255", "16.12.2025", 10}, // no place left
        {&DateLayout, "16.12.2025", 10, -1, 0, "<<", "16.12.20", 8},      // the year's extra places go
        {&DateLayout, "16.12.26", 8, -1, 0, ".", "16.12.26", 8},          // no section after the year
        {&DateLayout, "16.12.2 ", 8, -1, 0, "5", "16.12.2 ", 8},          // a blank place left before the end
        {&DateLayout, "16.12.26", 6, 6, 2, "2025", "16.12.2025", 10},
        {&FourDigitDateLayout, "16.12.2026", 0, 0, 10, "15.12.26", "15.12.26  ", 8},
        {&FourDigitDateLayout, "16.12.2026", 10, -1, 0, "5", "16.12.2026", 10},
        {&TimeLayout, "12:34:56", 0, 0, 8, "7:05", "07:05:  ", 6},
        {&TimeLayout, "12:34:56", 8, -1, 0, "5", "12:34:56", 8}, // a time has no extra places
        {&TimeLayout, "12:34:56", 4, -1, 0, "7", "12:37:56", 6},
    };
    for (const auto &c : cases) {
        const auto [text, caret] = Play(*c.layout, QString::fromLatin1(c.text), c.caret, c.selectionStart,
                                        c.selectionLength, c.keys);
        EXPECT_EQ(text, QString::fromLatin1(c.shown)) << c.text << " " << c.caret << " " << c.keys;
        EXPECT_EQ(caret, c.caretAfter) << c.text << " " << c.caret << " " << c.keys;
    }
}

// A paste fills places from the caret, all of it or nothing.
TEST(MaskedEntryTest, APasteHasAPlaceForEveryCharacterOrChangesNothing) {
    const struct {
        const char *text;
        int caret;
        const char *pasted;
        const char *shown; // none: refused
    } cases[] = {
        {"16.12.26", 0, "15.12.26", "15.12.26"}, {"16.12.26", 0, "151226", "15.12.26"},
        {"16.12.26", 6, "25", "16.12.25"},       {"16.12.2 ", 7, "25", "16.12.225"},
        {"16.12.26", 0, "15.12.26.1", nullptr},  {"16.12.26", 0, "15;12;26", nullptr},
        {"16.12.26", 0, "2026-12-15", nullptr},  {"16.12.26", 4, "15.12.26", nullptr},
    };
    for (const auto &c : cases) {
        TMaskedEntry entry;
        entry.Begin(DateLayout, QString::fromLatin1(c.text), QString::fromLatin1(c.text), c.caret, -1, 0);
        EXPECT_EQ(entry.Type(QString::fromLatin1(c.pasted)), c.shown != nullptr) << c.pasted;
        EXPECT_EQ(entry.Text(), QString::fromLatin1(c.shown ? c.shown : c.text)) << c.pasted;
    }
}

// What a text reads as, or why it is no value.
TEST(MaskedValuesTest, ATextIsTheValueItShowsOrSaysWhyNot) {
    const struct {
        const char *text;
        QDate expected; // none: refused
        const char *why;
    } dates[] = {
        {"15.12.26", QDate(2026, 12, 15), ""},
        {"15.12.2026", QDate(2026, 12, 15), ""},
        {"15.12.1999", QDate(1999, 12, 15), ""},
        {"15.12.26  ", {}, "four"}, // a year of four places with two blank
        {"16.12.20  ", {}, "four"},
        {"16.12.2 26", {}, "four"},
        {"29.02.24", QDate(2024, 2, 29), ""},
        {"15.12.  ", QDate(2026, 12, 15), ""}, // the year kept
        {" 1.12.26", {}, "day"},
        {"01. 2.26", {}, "month"},
        {"1 .3 .26", {}, "day"}, // a blank after the digit
        {"1 .03.26", {}, "day"},
        {"01.3 .26", {}, "month"},
        {"  .12.26", {}, "day"},
        {"01.12.2 ", {}, "year has a blank"},
        {"01.12. 6", {}, "year"},
        {"01.12.209", {}, "two or four"},
        {"01.12.2 26", {}, "year"},
        {"00.12.26", {}, "day 00"},
        {"32.12.26", {}, "day 32"},
        {"15.13.26", {}, "month 13"},
        {"31.11.26", {}, "no day 31"},
        {"29.02.25", {}, "no day 29"},
        {"15.12.2126", {}, "1900"},
        {"15.12", {}, "not a date"},
        {"x", {}, "not a date"},
    };
    for (const auto &c : dates) {
        const TMaskedValue<QDate> read = ReadMaskedDate(QString::fromLatin1(c.text), ShownDate);
        EXPECT_EQ(read.Read(), c.expected.isValid()) << c.text;
        EXPECT_EQ(read.value, c.expected) << c.text;
        QString why = read.reason ? QString::fromLatin1(read.reason) : QString();
        for (const QString &argument : read.arguments)
            why = why.arg(argument);
        EXPECT_TRUE(why.contains(QString::fromLatin1(c.why))) << c.text << ": " << why.toStdString();
    }
    // Two digits typed over the first places of a year of four, the last
    // two left from the date shown, say what happened.
    const TMaskedValue<QDate> halfTyped = ReadMaskedDate(QStringLiteral("15.12.2626"), ShownDate, true);
    EXPECT_FALSE(halfTyped.Read());
    EXPECT_TRUE(QString::fromLatin1(halfTyped.reason).contains(QStringLiteral("first two places")));
    EXPECT_EQ(halfTyped.arguments, (QStringList{"2626", "2026"}));
    EXPECT_TRUE(ReadMaskedDate(QStringLiteral("15.12.2025"), ShownDate, true).Read());
    const struct {
        const char *text;
        QTime expected;
    } times[] = {
        {"23:59:59", QTime(23, 59, 59)},
        {"07:05:  ", QTime(7, 5, 0)}, // without seconds, 00
        {" 7:05:00", {}},
        {"07:  :00", {}},
        {"07:05: 0", {}},
        {"7 :5 :  ", {}}, // a blank after the digit
        {"7 :05:00", {}},
        {"07:5 :00", {}},
        {"07:05:5 ", {}},
        {"24:00:00", {}},
        {"12:60:00", {}},
        {"12:00:60", {}},
        {"12:00", {}},
    };
    for (const auto &c : times)
        EXPECT_EQ(ReadMaskedTime(QString::fromLatin1(c.text)).value, c.expected) << c.text;
}

// The places a digit was typed into since the text showed the field's value,
// which tell a year whose last places were left from one typed whole.
TEST(MaskedEntryTest, ItKnowsThePlacesTyped) {
    const QString shown = QStringLiteral("16.12.2026");
    const struct {
        int caret, selectionStart, selectionLength;
        const char *keys;
        bool yearStart, yearEnd;
    } cases[] = {
        {0, -1, 0, "15.12.26", true, false},   // from the start: the year's first two places
        {0, 0, 10, "15.12.2025", true, true},  // the whole year
        {10, -1, 0, "<<26", false, true},      // the last two places typed again
        {10, -1, 0, "<<", false, false},       // blanked: no digit typed
        {10, -1, 0, "<<<<2025", true, true},
        {0, -1, 0, "1", false, false},         // nothing typed in the year
    };
    for (const auto &c : cases) {
        TMaskedEntry entry;
        QString text = shown;
        int caret = c.caret;
        int selectionLength = c.selectionLength;
        for (const char *key = c.keys; *key != 0; ++key) {
            entry.Begin(FourDigitDateLayout, text, shown, caret, c.selectionStart, selectionLength);
            if (*key == '<')
                entry.Erase(true);
            else
                entry.Type(QString(QChar::fromLatin1(*key)));
            text = entry.Text();
            caret = entry.Caret();
            selectionLength = 0;
        }
        EXPECT_EQ(entry.Typed(6), c.yearStart) << c.keys;
        EXPECT_EQ(entry.Typed(8) || entry.Typed(9), c.yearEnd) << c.keys;
    }
}

// The note on a text that is no date gives an example the field takes:
// typed over its whole text in a field of two, or of four, year places.
TEST(MaskedEntryTest, TheExampleOfANoDateNoteIsADateOfItsField) {
    for (const TMaskedEntry::TLayout &layout : {DateLayout, FourDigitDateLayout}) {
        const QString drawn = ShownDate.toString(layout.lastPlaces == 4 ? u"dd.MM.yyyy" : u"dd.MM.yy");
        const QString note = QString::fromLatin1(ReadMaskedDate(QStringLiteral("x"), ShownDate, false,
                                                                layout.lastPlaces).reason);
        const QString example = note.section(u' ', -1).chopped(1); // "... such as 31.12.26."
        SCOPED_TRACE(note.toStdString());
        TMaskedEntry entry;
        entry.Begin(layout, drawn, drawn, 0, 0, int(drawn.size()));
        ASSERT_TRUE(entry.Type(example));
        const TMaskedValue<QDate> read = ReadMaskedDate(entry.Text(), ShownDate, false, layout.lastPlaces);
        EXPECT_TRUE(read.Read()) << entry.Text().toStdString();
        EXPECT_EQ(read.value, QDate(2026, 12, 31));
    }
}
