// Dates and times typed into every such field of the program with the keys
// a keyboard sends: a date typed as a dispatcher types it from the day's
// first place is the date typed, whichever separator comes, and a key typed
// after a click into the month or the year takes its place there; what a
// field does not take is refused in sight and changes nothing; a date
// outside a field's limits is moved onto the limit in sight.

#include "tests/workstation/app/DateFieldsFixture.h"

#include "tests/support/Eventually.h"
#include "tests/support/QtPrinters.h"

#include <QMenu>
#include <QRegularExpression>
#include <QToolButton>

namespace {

// Where the entry begins: the whole text selected, or the caret at the
// start of the text, of the month or of the year.
enum class TStart { Whole, AtStart, InMonth, InYear };

const char *StartName(TStart start) {
    switch (start) {
    case TStart::Whole:
        return "over the whole text";
    case TStart::AtStart:
        return "at the start";
    case TStart::InMonth:
        return "after a click into the month";
    case TStart::InYear:
        return "after a click into the year";
    }
    return "";
}

// The starts a whole date is typed from.
constexpr TStart EveryStart[] = {TStart::Whole, TStart::AtStart};

class TypedDateFields : public DateFieldsFixture {
protected:
    // The field entered as `start` says, `typed` typed.
    static void Type(QDateTimeEdit &field, TStart start, const char *typed) {
        ShowWindowOf(field);
        QLineEdit &line = Line(field);
        Keyboard::Click(line, start == TStart::InMonth ? 3 : start == TStart::InYear ? 6 : 0);
        ASSERT_TRUE(field.hasFocus()) << field.objectName().toStdString();
        if (start == TStart::Whole)
            Keyboard::Chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_A);
        Keyboard::Type(QString::fromLatin1(typed));
    }
    static void Leave() { Keyboard::Press(Qt::Key_Tab); }

    // The time fields of the period pages, in the path dialog and a report's.
    QList<QTimeEdit *> TimeFields() {
        return {path.TimeFrom1,    path.TimeTo1,    path.TimeFrom2,    path.TimeTo2,
                summary.TimeFrom1, summary.TimeTo1, summary.TimeFrom2, summary.TimeTo2};
    }
};

} // namespace

TEST_F(TypedDateFields, EveryFormTypedIsTheDateTypedInEveryDateField) {
    const struct {
        const char *typed;
        QDate expected;
    } cases[] = {
        {"15.12.26", QDate(2026, 12, 15)}, {"151226", QDate(2026, 12, 15)},  {"15/12/26", QDate(2026, 12, 15)},
        {"15-12-2026", QDate(2026, 12, 15)}, {"15,12,26", QDate(2026, 12, 15)}, {"1.3.2025", QDate(2025, 3, 1)},
        {"1/3/25", QDate(2025, 3, 1)},     {"29-02-2024", QDate(2024, 2, 29)},
    };
    for (QDateEdit *field : DateFields())
        for (const TStart start : EveryStart)
            for (const auto &c : cases) {
                // Two digits of a year typed into one of four places: from
                // the start they take its first two places; over the whole
                // text they leave two blank, refused as the field is left.
                const bool fourPlaces = field->displayFormat().endsWith(QStringLiteral("yyyy"));
                const QString typed = QString::fromLatin1(c.typed);
                if (start == TStart::AtStart && fourPlaces &&
                    typed.count(QRegularExpression(QStringLiteral("\\d"))) <= 6)
                    continue;
                const bool twoOfFour = fourPlaces && !typed.contains(QRegularExpression(QStringLiteral("\\D\\d{4}$")));
                SCOPED_TRACE(testing::Message() << Name(field) << ": \"" << c.typed << "\" " << StartName(start));
                ResetFields();
                field->setDate(Today);
                Type(*field, start, c.typed);
                EXPECT_EQ(Note(*field), QString());
                Leave();
                EXPECT_EQ(field->date(), twoOfFour ? Today : c.expected);
                EXPECT_EQ(Note(*field).contains(QStringLiteral("all four")), twoOfFour) << Note(*field).toStdString();
            }
}

// After a click into the month or the year, each digit takes its place
// there, the other sections kept.
TEST_F(TypedDateFields, ADigitTypedIntoTheMonthOrTheYearTakesItsPlace) {
    const struct {
        TStart start;
        const char *typed;
        QDate expected;
    } cases[] = {{TStart::InMonth, "11", QDate(2026, 11, 16)},
                 {TStart::InMonth, "0", QDate(2026, 2, 16)},
                 {TStart::InYear, "2025", QDate(2025, 12, 16)}};
    for (QDateEdit *field : DateFields())
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << Name(field) << ": \"" << c.typed << "\" " << StartName(c.start));
            ResetFields();
                field->setDate(Today);
            Type(*field, c.start, c.typed);
            Leave();
            EXPECT_EQ(field->date(), c.expected);
            EXPECT_EQ(Note(*field), QString());
        }
}

// A date given year first, one no calendar has, a year past the field's
// digits or a key no date has: the field keeps its date and says why.
TEST_F(TypedDateFields, WhatNoDateFieldTakesIsRefusedInSightAndChangesNothing) {
    const char *refused[] = {"2026-12-15", "2026/12/15", "29.02.2025", "32,01,26", "15-13-26", "15.12.2126", "x", " "};
    for (QDateEdit *field : DateFields())
        for (const TStart start : EveryStart)
            for (const char *typed : refused) {
                SCOPED_TRACE(testing::Message() << Name(field) << ": \"" << typed << "\" " << StartName(start));
                ResetFields();
                field->setDate(Today);
                Type(*field, start, typed);
                EXPECT_EQ(field->date(), Today);
                Leave();
                EXPECT_EQ(field->date(), Today);
                EXPECT_NE(Note(*field), QString());
            }
}

// The path's dates end today, its end a day later after a shift past
// midnight; a report's move onto today when left, and every period's start
// lies on or after the dispatcher's earliest day. The field says so.
TEST_F(TypedDateFields, ADateMovedOntoTheFieldsLimitIsSaidInSight) {
    path.SetMinDate(EncodeDate(2026, 12, 1));
    summary.SetMinDate(EncodeDate(2026, 12, 1));
    const struct {
        QDateEdit *field;
        const char *typed;
        QDate expected;
    } cases[] = {
        {path.DateFrom1, "31.12.2026", Today},
        {path.DateFrom1d, "31.12.2026", Today},
        {path.DateTo1, "31.12.2026", QDate(2026, 12, 17)},
        {summary.DateFrom1, "31.12.2026", Today},
        {summary.DateFrom1d, "31.12.2026", Today},
        {summary.DateTo1, "311226", Today},
        {path.DateFrom1, "15.11.26", QDate(2026, 12, 1)},
        {summary.DateTo1, "15/11/2026", QDate(2026, 12, 1)},
    };
    for (const auto &c : cases)
        for (const TStart start : EveryStart) {
            SCOPED_TRACE(testing::Message() << Name(c.field) << ": \"" << c.typed << "\" " << StartName(start));
            ResetFields();
            c.field->setDate(QDate(2026, 12, 10));
            Type(*c.field, start, c.typed);
            Leave();
            EXPECT_EQ(c.field->date(), c.expected);
            EXPECT_TRUE(Note(*c.field).contains(c.expected.toString(QStringLiteral("dd.MM.yy"))))
                << Note(*c.field).toStdString();
        }
}

// A time takes colons only: a dot, a dash or a letter is refused in sight
// and takes no place; the digits around it take theirs.
TEST_F(TypedDateFields, WhatNoTimeFieldTakesIsRefusedInSightAndChangesNothing) {
    const QTime shown(12, 34, 56);
    const struct {
        const char *refused, *after;
        QTime expected; // none: the text is refused as the field is left
    } cases[] = {{"7.", "05", {}}, {"18-", "30", QTime(18, 30)}, {"x", "", shown}};
    for (QTimeEdit *field : TimeFields())
        for (const auto &c : cases) {
            SCOPED_TRACE(testing::Message() << Name(field) << ": \"" << c.refused << c.after << "\"");
            ResetFields();
            field->setTime(shown);
            Type(*field, TStart::Whole, c.refused);
            EXPECT_NE(Note(*field), QString());
            Keyboard::Type(QString::fromLatin1(c.after));
            Leave();
            EXPECT_EQ(field->time(), c.expected.isValid() ? c.expected : shown);
            EXPECT_EQ(Note(*field).isEmpty(), c.expected.isValid() && c.after[0] != 0);
        }
    for (QTimeEdit *field : TimeFields()) {
        Type(*field, TStart::Whole, "18:30");
        Leave();
        EXPECT_EQ(field->time(), QTime(18, 30)) << Name(field);
        // Keys past the seconds have no place: refused, the time typed kept.
        Type(*field, TStart::Whole, "23:59:59:59");
        EXPECT_NE(Note(*field), QString());
        Leave();
        EXPECT_EQ(field->time(), QTime(23, 59, 59)) << Name(field);
    }
}

// "This week" and "This month" give the whole week and month, in the path
// dialog (whose end is otherwise bounded by today and a shift past midnight)
// as in a report's.
TEST_F(TypedDateFields, ThisWeekAndThisMonthEndOnTheirLastDay) {
    for (TPeriodPages *pages : {path.sPageControl1, static_cast<TPeriodPages *>(summary.TimePageControl)}) {
        const struct {
            int item;
            QDate from, to;
        } presets[] = {{2, QDate(2026, 12, 14), QDate(2026, 12, 20)}, {3, QDate(2026, 12, 1), QDate(2026, 12, 31)}};
        for (const auto &preset : presets) {
            SCOPED_TRACE(testing::Message() << Name(pages->DateTo1) << " item " << preset.item);
            ShowWindowOf(*pages->DateFrom1);
            Keyboard::Click(*pages->sButton3);
            ASSERT_EVENTUALLY(pages->PopupMenu1->isVisible());
            Keyboard::Click(*pages->PopupMenu1, *pages->PopupMenu1->actions().at(preset.item));
            ASSERT_EVENTUALLY(!pages->PopupMenu1->isVisible());
            EXPECT_EQ(pages->DateFrom1->date(), preset.from);
            EXPECT_EQ(pages->DateTo1->date(), preset.to);
            EXPECT_EQ(pages->DateFrom1d->date(), preset.from);
        }
    }
}
