// Times typed into the request dialogs' time fields with the keys and clicks
// a keyboard and a mouse send: every form a dispatcher types is the time
// typed, and what no clock shows is refused in sight.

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
        {"1:5", TEntry::WholeSelected, QTime(1, 5, 0)},
        {"23:59:59", TEntry::AfterTab, QTime(23, 59, 59)},
        {"235959", TEntry::AfterTab, QTime(23, 59, 59)},
        {"7:05", TEntry::AfterTab, QTime(7, 5, 0)},
        {"08:30:00", TEntry::AfterTab, QTime(8, 30, 0)},
        {"18:30", TEntry::AfterTab, QTime(18, 30, 0)},
        {"23:59:59", TEntry::FirstSelected, QTime(23, 59, 59)},
        {"7:05", TEntry::FirstSelected, QTime(7, 5, 0)},
        {"23:59:59", TEntry::FirstAndSecondDragged, QTime(23, 59, 59)},
        {"23:59:59", TEntry::CaretAtStart, QTime(23, 59, 59)},
        {"235959", TEntry::CaretAtStart, QTime(23, 59, 59)},
        {"7:05", TEntry::CaretAtStart, QTime(7, 5, 0)},
        {"08:30:00", TEntry::CaretAtStart, QTime(8, 30, 0)},
        {"18:30", TEntry::CaretAtStart, QTime(18, 30, 0)},
        {"1830", TEntry::CaretAtStart, QTime(18, 30, 0)},
        {"07", TEntry::CaretAtStart, QTime(7, 0, 0)},
        {"8:00:00", TEntry::CaretAtStart, QTime(8, 0, 0)},
        // A whole time typed with the caret in a later section.
        {"s23:59:59", TEntry::CaretAtStart, QTime(23, 59, 59)},
        {"s235959", TEntry::CaretAtStart, QTime(23, 59, 59)},
        {"m08:30:00", TEntry::CaretAtStart, QTime(8, 30, 0)},
        {"s7:05", TEntry::CaretAtStart, QTime(7, 5, 0)},
        {"s18:30", TEntry::CaretAtStart, QTime(18, 30, 0)},
        {"18:30", TEntry::CaretInSecond, QTime(18, 30, 0)},
        {"7:05", TEntry::CaretInSecond, QTime(7, 5, 0)},
        {"23:59:59", TEntry::CaretInSecond, QTime(23, 59, 59)},
        {"235959", TEntry::CaretInSecond, QTime(23, 59, 59)},
        {"18:30", TEntry::CaretInThird, QTime(18, 30, 0)},
        {"7:05", TEntry::CaretInThird, QTime(7, 5, 0)},
        {"23:59:59", TEntry::CaretInThird, QTime(23, 59, 59)},
        {"235959", TEntry::CaretInThird, QTime(23, 59, 59)},
        {"7:30", TEntry::SecondSelected, QTime(7, 30, 0)},
        // Digits alone in a later section are that section's.
        {"07", TEntry::SecondSelected, QTime(12, 7, 56)},
        {"07", TEntry::CaretInSecond, QTime(12, 7, 56)},
        {"3000", TEntry::CaretInSecond, QTime(12, 30, 0)},
        {"07", TEntry::CaretInThird, QTime(12, 34, 7)},
        // A click or a drag in the text ends the entry; the next begins where it lands.
        {"23s45", TEntry::WholeSelected, QTime(23, 0, 45)},
        {"23m30", TEntry::WholeSelected, QTime(23, 30, 0)},
        {"23m3000", TEntry::WholeSelected, QTime(23, 30, 0)},
        {"18:3h7:05", TEntry::WholeSelected, QTime(7, 5, 0)},
        {"235959*080000", TEntry::WholeSelected, QTime(8, 0, 0)},
        {"235959*7:05", TEntry::WholeSelected, QTime(7, 5, 0)},
        // Backspace or Delete first, then the time.
        {"<235959", TEntry::WholeSelected, QTime(23, 59, 59)},
        {"<23:59:59", TEntry::WholeSelected, QTime(23, 59, 59)},
        {">7:05", TEntry::WholeSelected, QTime(7, 5, 0)},
        {"<18:30", TEntry::AfterTab, QTime(18, 30, 0)},
        {"23<235959", TEntry::WholeSelected, QTime(23, 59, 59)},
        {"s<235959", TEntry::CaretAtStart, QTime(23, 59, 59)},
        {"m>23:59:59", TEntry::CaretAtStart, QTime(23, 59, 59)},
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
// and says why, wherever the entry began.
TEST_F(TypedTimes, ATimeNoClockShowsIsRefusedInSight) {
    const struct {
        const char *script;
        TEntry entry;
    } cases[] = {
        {"24:00", TEntry::WholeSelected},
        {"25:00", TEntry::WholeSelected},
        {"24:00:00", TEntry::AfterTab},
        {"240000", TEntry::CaretAtStart},
        {"24:00", TEntry::CaretInSecond},
        {"24:00", TEntry::CaretInThird},
        {"12:60", TEntry::WholeSelected},
        {"12:60", TEntry::AfterTab},
        {"99", TEntry::WholeSelected},
        {"99", TEntry::CaretAtStart},
        {"60", TEntry::CaretInSecond},
        {"60", TEntry::SecondDoubleClicked},
    };
    for (const auto &c : cases) {
        QTimeEdit &field = *pages.TimeTo1;
        Enter(field, c.entry);
        Play(field, c.script);
        EXPECT_EQ(field.time(), ShownTime) << c.script << " " << Name(c.entry);
        EXPECT_TRUE(Refusal(field).contains("23")) << c.script << " " << Name(c.entry) << ": "
                                                   << Refusal(field).toStdString();
        field.clearFocus();
        EXPECT_EQ(field.time(), ShownTime);
    }
    // Keys past the last section are no time either: refused in sight.
    QTimeEdit &field = *pages.TimeTo1;
    Enter(field, TEntry::WholeSelected);
    Play(field, "23:59:59:59");
    EXPECT_FALSE(Refusal(field).isEmpty());
    field.clearFocus();
    EXPECT_EQ(field.time(), ShownTime);
}
