#include "workstation/core/TimeTyping.h"

#include "tests/support/QtPrinters.h"

#include <gtest/gtest.h>

namespace {

const QTime Shown(12, 34, 56);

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
        {3, 2, 1, "1:2", QTime(12, 1, 2)},   // only a colon: as at the caret
        {5, 3, 2, "", QTime(12, 0, 56)},     // the minutes cleared before a key
        {7, -1, 0, "235959", QTime(23, 59, 59)},   // a whole time from the seconds
        {4, -1, 0, "7:05:00", QTime(7, 5, 0)},     // a whole time from the minutes
        {4, -1, 0, "18:30", QTime(12, 18, 30)},    // minutes and seconds
        {8, 0, 8, "24:00", Shown},                 // no hour 24: refused
        {0, -1, 0, "25", Shown},
        {7, -1, 0, "24:00", Shown},                // refused as a whole time
        {8, 0, 8, "23:59:59:59", QTime(23, 59, 59)}, // what follows is not taken
    };
    for (const auto &c : cases) {
        TTimeTyping typing;
        typing.Begin(Shown, c.caret, c.selectionStart, c.selectionLength);
        for (const char *key = c.typed; *key != 0; ++key) {
            if (*key == ':')
                typing.Separator();
            else
                typing.Digit(*key - '0');
        }
        EXPECT_EQ(typing.Time(), c.expected) << c.caret << " " << c.selectionStart << " " << c.typed;
    }
}

// A paste is one entry, taken only when every character of it is.
TEST(TimeTypingTest, APasteIsTakenWholeOrNotAtAll) {
    const struct {
        const char *text;
        bool taken;
    } cases[] = {
        {"235959", true}, {"7:05", true},   {"1:5", true},    {"24:00", false},
        {"", false},      {":", false},     {"7.05", false},  {"12:34:56:78", false},
    };
    for (const auto &c : cases) {
        TTimeTyping typing;
        typing.Begin(Shown, 8, 0, 8);
        EXPECT_EQ(typing.Type(QString::fromLatin1(c.text)), c.taken) << c.text;
    }
}
