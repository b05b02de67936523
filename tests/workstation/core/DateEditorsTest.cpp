// Dates typed into the request dialogs' date fields with the keys and clicks
// a keyboard and a mouse send: each key takes its place, every form a
// dispatcher types from the day's first place is the date typed, and a date
// no calendar has is refused in sight.

#include "tests/workstation/core/TypedFields.h"

#include "tests/support/QtPrinters.h"

#include <QCalendarWidget>
#include <QDateEdit>

namespace {

// Entries from the day's first place.
const TEntry EveryEntry[] = {TEntry::WholeSelected, TEntry::AfterTab, TEntry::CaretAtStart};

class TypedDates : public TypedFields {
protected:
    QList<QDateEdit *> Fields() { return {pages.DateFrom1, pages.DateTo1, pages.DateFrom1d}; }

    // The arrow at the right opens the calendar; the day left of the one
    // marked is chosen with the keys.
    void ChooseTheDayBefore(QDateEdit &field) {
        const QPoint arrow(field.width() - 4, field.height() / 2);
        QTest::mouseClick(window.windowHandle(), Qt::LeftButton, {}, field.mapTo(&window, arrow));
        ASSERT_EVENTUALLY(field.calendarWidget()->isVisible());
        Keyboard::Press(Qt::Key_Left);
        Keyboard::Press(Qt::Key_Return);
        ASSERT_EVENTUALLY(!field.calendarWidget()->isVisible());
    }
};

} // namespace

TEST_F(TypedDates, EveryFormTypedIsTheDateTypedInEveryDateField) {
    const struct {
        const char *script;
        QDate expected;
    } everywhere[] = {
        {"15.12.26", QDate(2026, 12, 15)},
        {"151226", QDate(2026, 12, 15)},
        {"1.3.25", QDate(2025, 3, 1)},
        {"31.12.2026", QDate(2026, 12, 31)},
        {"29.02.24", QDate(2024, 2, 29)},
        {"01.01.2000", QDate(2000, 1, 1)},
    };
    for (QDateEdit *field : Fields())
        for (const TEntry entry : EveryEntry)
            for (const auto &c : everywhere)
                EXPECT_EQ(Type(*field, entry, c.script).date(), c.expected)
                    << field->objectName().toStdString() << ": \"" << c.script << "\" " << Name(entry);
    const struct {
        const char *script;
        TEntry entry;
        QDate expected;
    } cases[] = {
        {"1.3", TEntry::WholeSelected, ShownDate},         // a blank after the month's 3
        {"1.3.", TEntry::WholeSelected, QDate(2026, 3, 1)}, // the year kept
        {"03", TEntry::CaretAtStart, QDate(2026, 12, 3)},  // a section of its own
        {"05", TEntry::SecondSelected, QDate(2026, 5, 16)},
        {"y25", TEntry::CaretAtStart, QDate(2025, 12, 16)},
        {"y2025", TEntry::CaretAtStart, QDate(2025, 12, 16)},
        // After a click into the month or the year, each digit in its place:
        // 0 in the month's second place and 5 in the year's first, or keys
        // whose places make no date (a three-digit year, month 15), refused.
        {"05", TEntry::CaretInSecond, QDate(2056, 10, 16)},
        {"25", TEntry::CaretInThird, ShownDate},
        {"2025", TEntry::CaretInThird, ShownDate},
        {"15.12.26", TEntry::CaretInSecond, ShownDate},
        {"151226", TEntry::CaretInSecond, ShownDate},
        {"1.3.25", TEntry::CaretInSecond, ShownDate},
        {"15.12.26", TEntry::CaretInThird, ShownDate},
        {"151226", TEntry::CaretInThird, ShownDate},
        {"1.3.25", TEntry::CaretInThird, ShownDate},
        {"15.12.26", TEntry::FirstSelected, QDate(2026, 12, 15)},
        {"15.12.26", TEntry::FirstAndSecondDragged, QDate(2026, 12, 15)},
        // A click ends the entry; the next begins where it lands.
        {"15M01", TEntry::WholeSelected, QDate(2026, 1, 15)},
        {"151226y25", TEntry::WholeSelected, QDate(2025, 12, 15)},
        {"151226*1.3.25", TEntry::WholeSelected, QDate(2025, 3, 1)},
        {"<15.12.26", TEntry::WholeSelected, QDate(2026, 12, 15)},
        // Last: a click soon after a double click at the same place is a
        // triple click, which selects the whole text.
        {"05", TEntry::SecondDoubleClicked, QDate(2026, 5, 16)},
        {"15.12.26", TEntry::FirstDoubleClicked, QDate(2026, 12, 15)},
    };
    for (QDateEdit *field : Fields())
        for (const auto &c : cases)
            EXPECT_EQ(Type(*field, c.entry, c.script).date(), c.expected)
                << field->objectName().toStdString() << ": \"" << c.script << "\" " << Name(c.entry);
}

// No calendar has the 29th of February 2025 or a 32nd of January: as the
// field is left it keeps its date and the text typed, and says why.
TEST_F(TypedDates, ADateNoCalendarHasIsRefusedInSight) {
    const struct {
        const char *script;
        const char *why;
    } cases[] = {{"29.02.25", "no day 29"},
                 {"32.01.26", "no day 32"},
                 {"31.04.26", "no day 31"},
                 {"15.13.26", "no month 13"},
                 {"290225", "no day 29"}};
    QDateEdit &field = *pages.DateTo1;
    for (const TEntry entry : EveryEntry)
        for (const auto &c : cases) {
            Enter(field, entry);
            Play(field, c.script);
            EXPECT_EQ(field.date(), ShownDate) << c.script << " " << Name(entry);
            field.clearFocus();
            EXPECT_EQ(field.date(), ShownDate) << c.script << " " << Name(entry);
            EXPECT_EQ(Line(field).text().remove(u'.'), QString::fromLatin1(c.script).remove(u'.'))
                << c.script << " " << Name(entry);
            EXPECT_TRUE(Refusal(field).contains(QString::fromLatin1(c.why)))
                << c.script << " " << Name(entry) << ": " << Refusal(field).toStdString();
        }
}

// A date is read as the field is used, by Enter or by leaving the field,
// and its refusal stays in sight.
TEST_F(TypedDates, ADateRefusedAsTheEntryEndsIsRefusedInSight) {
    QDateEdit &field = *pages.DateFrom1;
    for (const Qt::Key key : {Qt::Key_Return, Qt::Key_Tab}) {
        Enter(field, TEntry::WholeSelected);
        Play(field, "29.02.19");
        Keyboard::Press(key);
        EXPECT_EQ(field.date(), ShownDate) << key;
        EXPECT_TRUE(Refusal(field).contains("no day 29")) << key;
    }
}

// The arrows step the section of the caret, and the calendar sets the date.
TEST_F(TypedDates, TheArrowsAndTheCalendarStillWork) {
    QDateEdit &field = *pages.DateFrom1;
    Enter(field, TEntry::CaretInSecond);
    Keyboard::Press(Qt::Key_Down);
    EXPECT_EQ(field.date(), QDate(2026, 11, 16));
    Keyboard::Press(Qt::Key_Up);
    EXPECT_EQ(field.date(), ShownDate);
    Play(field, "*15.12.26");
    Keyboard::Press(Qt::Key_Down);
    EXPECT_EQ(field.date(), QDate(2025, 12, 15)) << "the year, where the entry ended";

    Enter(field, TEntry::CaretAtStart);
    ChooseTheDayBefore(field);
    EXPECT_EQ(field.date(), QDate(2026, 12, 15));
}

// A four-digit year typed into a field of two-digit years, the field at the
// width it asks for: the whole date stays in sight, the day not scrolled
// away.
TEST_F(TypedDates, AFourDigitYearTypedKeepsTheDayInSight) {
    for (QDateEdit *field : Fields()) {
        Enter(*field, TEntry::CaretAtStart);
        QLineEdit &line = Line(*field);
        // The line edit scrolls its text as it draws it.
        const auto caretLeft = [&line] {
            line.repaint();
            return line.inputMethodQuery(Qt::ImCursorRectangle).toRect().left();
        };
        const int start = caretLeft();
        Play(*field, "E<<2025");
        EXPECT_EQ(line.text(), QStringLiteral("16.12.2025"));
        EXPECT_NEAR(caretLeft() - start, line.fontMetrics().horizontalAdvance(line.text()), 1)
            << field->objectName().toStdString() << " " << field->width();
        field->clearFocus();
    }
}

// The calendar opened over a date typed starts from it: a day to its left
// chosen with the keys is the day before the one typed.
TEST_F(TypedDates, TheCalendarChoosesFromTheDateTyped) {
    QDateEdit &field = *pages.DateFrom1;
    Enter(field, TEntry::WholeSelected);
    Play(field, "15.11.26");
    ChooseTheDayBefore(field);
    EXPECT_EQ(field.date(), QDate(2026, 11, 14));
    EXPECT_EQ(Line(field).text(), QStringLiteral("14.11.26"));
}
