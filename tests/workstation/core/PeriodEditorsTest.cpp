// Times typed into the request dialogs' time fields with the keys and clicks
// a keyboard and a mouse send: each key takes its place, every form a
// dispatcher types over the whole text is the time typed, and what no clock
// shows is refused in sight.

#include "tests/workstation/core/TypedFields.h"

#include "tests/support/QtPrinters.h"

#include <QTimeEdit>

namespace {

class TypedTimes : public TypedFields {
protected:
    QList<QTimeEdit *> Fields() { return {pages.TimeFrom1, pages.TimeTo1, pages.TimeFrom2, pages.TimeTo2}; }
};

} // namespace

TEST_F(TypedTimes, EveryFormTypedIsTheTimeTypedInEveryTimeField) {
    const struct {
        const char *script;
        TEntry entry;
        QTime expected;
    } cases[] = {
        {"23:59:59", TEntry::WholeSelected, QTime(23, 59, 59)},
        {"235959", TEntry::WholeSelected, QTime(23, 59, 59)},
        {"7:05", TEntry::WholeSelected, QTime(7, 5, 0)},
        {"07:05", TEntry::WholeSelected, QTime(7, 5, 0)},
        {"0705", TEntry::WholeSelected, QTime(7, 5, 0)},
        {"08:30:00", TEntry::WholeSelected, QTime(8, 30, 0)},
        {"18:30", TEntry::WholeSelected, QTime(18, 30, 0)},
        {"1:5", TEntry::WholeSelected, ShownTime}, // a blank after the minutes' 5
        {"1:5:", TEntry::WholeSelected, QTime(1, 5, 0)},
        {"23:59:59", TEntry::AfterTab, QTime(23, 59, 59)},
        {"235959", TEntry::AfterTab, QTime(23, 59, 59)},
        {"7:05", TEntry::AfterTab, QTime(7, 5, 0)},
        {"08:30:00", TEntry::AfterTab, QTime(8, 30, 0)},
        {"18:30", TEntry::AfterTab, QTime(18, 30, 0)},
        {"23:59:59", TEntry::FirstSelected, QTime(23, 59, 59)},
        {"7:05", TEntry::FirstSelected, QTime(7, 5, 56)},
        {"23:59:59", TEntry::FirstAndSecondDragged, QTime(23, 59, 59)},
        {"23:59:59", TEntry::CaretAtStart, QTime(23, 59, 59)},
        {"235959", TEntry::CaretAtStart, QTime(23, 59, 59)},
        {"7:05", TEntry::CaretAtStart, QTime(7, 5, 56)},
        {"08:30:00", TEntry::CaretAtStart, QTime(8, 30, 0)},
        {"18:30", TEntry::CaretAtStart, QTime(18, 30, 56)},
        {"1830", TEntry::CaretAtStart, QTime(18, 30, 56)},
        {"07", TEntry::CaretAtStart, QTime(7, 34, 56)},
        {"8:00:00", TEntry::CaretAtStart, QTime(8, 0, 0)},
        // From the caret, each digit in its place: the seconds typed over
        // stay where the keys do not reach, keys past the seconds have none.
        {"s23:59:59", TEntry::CaretAtStart, QTime(12, 34, 23)},
        {"s235959", TEntry::CaretAtStart, QTime(12, 34, 23)},
        {"m08:30:00", TEntry::CaretAtStart, QTime(12, 8, 30)},
        {"s7:05", TEntry::CaretAtStart, QTime(12, 34, 56)},
        {"s18:30", TEntry::CaretAtStart, QTime(12, 34, 18)},
        {"18:30", TEntry::CaretInSecond, QTime(12, 34, 56)},
        {"7:05", TEntry::CaretInSecond, QTime(12, 37, 5)},
        {"23:59:59", TEntry::CaretInSecond, QTime(12, 32, 35)},
        {"235959", TEntry::CaretInSecond, QTime(12, 32, 35)},
        {"18:30", TEntry::CaretInThird, QTime(12, 34, 51)},
        {"7:05", TEntry::CaretInThird, QTime(12, 34, 57)},
        {"23:59:59", TEntry::CaretInThird, QTime(12, 34, 52)},
        {"235959", TEntry::CaretInThird, QTime(12, 34, 52)},
        {"7:30", TEntry::SecondSelected, QTime(12, 7, 30)},
        {"07", TEntry::SecondSelected, QTime(12, 7, 56)},
        {"07", TEntry::CaretInSecond, QTime(12, 34, 56)},
        {"3000", TEntry::CaretInSecond, QTime(12, 33, 0)},
        {"07", TEntry::CaretInThird, QTime(12, 34, 50)},
        // A click or a drag in the text moves the caret; minutes left blank
        // are no time.
        {"23s45", TEntry::WholeSelected, QTime(12, 34, 56)},
        {"23m30", TEntry::WholeSelected, QTime(23, 30, 0)},
        {"23m3000", TEntry::WholeSelected, QTime(23, 30, 0)},
        {"18:3h7:05", TEntry::WholeSelected, QTime(7, 5, 0)},
        {"235959*080000", TEntry::WholeSelected, QTime(8, 0, 0)},
        {"235959*7:05", TEntry::WholeSelected, QTime(7, 5, 0)},
        // Backspace or Delete first, then the time: over a selection they
        // blank it, at the caret one place.
        {"<235959", TEntry::WholeSelected, QTime(23, 59, 59)},
        {"<23:59:59", TEntry::WholeSelected, QTime(23, 59, 59)},
        {">7:05", TEntry::WholeSelected, QTime(7, 5, 0)},
        {"<18:30", TEntry::AfterTab, QTime(18, 30, 0)},
        {"23<235959", TEntry::WholeSelected, QTime(12, 34, 56)},
        {"s<235959", TEntry::CaretAtStart, QTime(12, 32, 35)},
        {"m>23:59:59", TEntry::CaretAtStart, QTime(12, 23, 59)},
        // Last: a click soon after a double click at the same place is a
        // triple click, which selects the whole text.
        {"07", TEntry::SecondDoubleClicked, QTime(12, 7, 56)},
        {"23:59:59", TEntry::FirstDoubleClicked, QTime(23, 59, 59)},
    };
    for (QTimeEdit *field : Fields())
        for (const auto &c : cases)
            EXPECT_EQ(Type(*field, c.entry, c.script).time(), c.expected)
                << field->objectName().toStdString() << ": \"" << c.script << "\" " << Name(c.entry);
}

// No clock shows 24:00, 25:00, minute 60 or hour 99: the field keeps its time
// and the text typed, and says why as it is left.
TEST_F(TypedTimes, ATimeNoClockShowsIsRefusedInSight) {
    const struct {
        const char *script;
        TEntry entry;
        const char *shown;
    } cases[] = {
        {"24:00", TEntry::WholeSelected, "24:00:  "},
        {"25:00", TEntry::WholeSelected, "25:00:  "},
        {"24:00:00", TEntry::AfterTab, "24:00:00"},
        {"240000", TEntry::CaretAtStart, "24:00:00"},
        {"m74", TEntry::CaretAtStart, "12:74:56"},
        {"s60", TEntry::CaretAtStart, "12:34:60"},
        {"12:60", TEntry::WholeSelected, "12:60:  "},
        {"12:60", TEntry::AfterTab, "12:60:  "},
        {"99", TEntry::WholeSelected, "99:  :  "},
        {"99", TEntry::CaretAtStart, "99:34:56"},
        {"m60", TEntry::CaretAtStart, "12:60:56"},
        {"60", TEntry::SecondDoubleClicked, "12:60:56"},
    };
    for (const auto &c : cases) {
        QTimeEdit &field = *pages.TimeTo1;
        Enter(field, c.entry);
        Play(field, c.script);
        field.clearFocus();
        EXPECT_EQ(field.time(), ShownTime) << c.script << " " << Name(c.entry);
        EXPECT_EQ(Line(field).text(), QString::fromLatin1(c.shown)) << c.script << " " << Name(c.entry);
        EXPECT_FALSE(Refusal(field).isEmpty()) << c.script << " " << Name(c.entry);
    }
    // Keys past the seconds have no place: refused in sight, the time typed kept.
    QTimeEdit &field = *pages.TimeTo1;
    Enter(field, TEntry::WholeSelected);
    Play(field, "23:59:59:59");
    EXPECT_FALSE(Refusal(field).isEmpty());
    field.clearFocus();
    EXPECT_EQ(field.time(), QTime(23, 59, 59));
}
