// Times typed into the request dialogs' time fields with the keys and clicks
// a keyboard and a mouse send: every form a dispatcher types is the time
// typed, and what no clock shows is refused in sight.

#include "tests/workstation/core/TypedFields.h"

#include "tests/support/QtPrinters.h"

#include <QClipboard>
#include <QTimeEdit>

namespace {

const QTime Shown(12, 34, 56);

class TypedTimes : public TypedFields {
protected:
    QList<QTimeEdit *> Fields() { return {pages.TimeFrom1, pages.TimeTo1, pages.TimeFrom2, pages.TimeTo2}; }

    // The field showing `Shown`, entered as `entry` says.
    void Enter(QTimeEdit &field, TEntry entry) {
        field.setTime(Shown);
        TypedFields::Enter(field, entry);
    }

    // The field as the dispatcher leaves it after typing `script`.
    QTime Type(QTimeEdit &field, TEntry entry, const char *script) {
        Enter(field, entry);
        Play(field, script);
        field.clearFocus();
        return field.time();
    }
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
            EXPECT_EQ(Type(*field, c.entry, c.script), c.expected)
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
        EXPECT_EQ(field.time(), Shown) << c.script << " " << Name(c.entry);
        EXPECT_TRUE(Refusal(field).contains("23")) << c.script << " " << Name(c.entry) << ": "
                                                   << Refusal(field).toStdString();
        field.clearFocus();
        EXPECT_EQ(field.time(), Shown);
    }
    // What follows the last section is not taken.
    EXPECT_EQ(Type(*pages.TimeTo1, TEntry::WholeSelected, "23:59:59:59"), QTime(23, 59, 59));
}

// A pasted time is taken as if typed, by Ctrl+V and by Shift+Insert; a paste
// that is no time is refused in sight.
TEST_F(TypedTimes, APastedTimeIsTakenAsTyped) {
    const struct {
        const char *pasted;
        TEntry entry;
        QTime expected;
    } cases[] = {
        {"235959", TEntry::WholeSelected, QTime(23, 59, 59)},
        {"7:05", TEntry::WholeSelected, QTime(7, 5, 0)},
        {"23:59:59", TEntry::AfterTab, QTime(23, 59, 59)},
        {" 18:30\n", TEntry::AfterTab, QTime(18, 30, 0)},
        {"7:05", TEntry::FirstSelected, QTime(7, 5, 0)},
        {"18:30", TEntry::CaretInSecond, QTime(18, 30, 0)},
        {"24:00", TEntry::WholeSelected, Shown},
        {"12:60", TEntry::WholeSelected, Shown},
        {"12:34:56:78", TEntry::WholeSelected, Shown},
        {"half past six", TEntry::WholeSelected, Shown},
        {"", TEntry::AfterTab, Shown},
    };
    QTimeEdit &field = *pages.TimeFrom1;
    for (const bool shiftInsert : {false, true})
        for (const auto &c : cases) {
            QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
            Enter(field, c.entry);
            if (shiftInsert)
                Keyboard::ShiftInsert();
            else
                Keyboard::Paste();
            EXPECT_EQ(field.time(), c.expected) << '"' << c.pasted << "\" " << Name(c.entry) << shiftInsert;
            EXPECT_EQ(Refusal(field).isEmpty(), c.expected != Shown) << '"' << c.pasted << '"' << shiftInsert;
            field.clearFocus();
        }
}

// The field's context menu pastes as Ctrl+V does, and its refusal stays in
// sight as the pointer comes back from the menu.
TEST_F(TypedTimes, AContextMenuPasteIsTakenAsTyped) {
    const struct {
        const char *pasted;
        QTime expected;
    } cases[] = {
        {"7:05", QTime(7, 5, 0)},
        {"half past six", Shown},
    };
    QTimeEdit &field = *pages.TimeTo2;
    for (const auto &c : cases) {
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
        Enter(field, TEntry::AfterTab);
        const QPoint clicked = PasteFromMenu(field);
        ASSERT_EVENTUALLY_EQ(field.time(), c.expected);
        ASSERT_EVENTUALLY_EQ(Refusal(field).isEmpty(), c.expected != Shown);
        ReturnFromMenu(field, clicked);
        EXPECT_EQ(Refusal(field).isEmpty(), c.expected != Shown) << c.pasted;
        field.clearFocus();
    }
}

// The X selection pasted with the middle button is a paste like any other.
TEST_F(TypedTimes, AMiddleClickPasteIsTakenAsTyped) {
    if (!QGuiApplication::clipboard()->supportsSelection())
        GTEST_SKIP() << "this platform has no X selection to paste";
    const struct {
        const char *pasted;
        QTime expected;
    } cases[] = {
        {"23:59:59", QTime(23, 59, 59)},
        {"half past six", Shown},
    };
    QTimeEdit &field = *pages.TimeFrom2;
    for (const auto &c : cases) {
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted), QClipboard::Selection);
        Enter(field, TEntry::AfterTab);
        QTest::mouseClick(&Line(field), Qt::MiddleButton, {}, Keyboard::CaretPoint(Line(field), 4));
        EXPECT_EQ(field.time(), c.expected) << c.pasted;
        EXPECT_EQ(Refusal(field).isEmpty(), c.expected != Shown) << c.pasted;
        field.clearFocus();
    }
}
