// Times typed into the request dialogs' time fields through real key clicks:
// every form a dispatcher types is the time typed.

#include "workstation/core/PeriodPages.h"

#include "tests/support/QtPrinters.h"

#include <QLineEdit>
#include <QTest>
#include <QTimeEdit>
#include <gtest/gtest.h>

namespace {

const QTime Shown(12, 34, 56);

// How the field is entered before typing.
enum class TEntry { WholeSelected, CaretAtStart, HoursSelected, HoursDoubleClicked, HoursAndMinutesDragged, MinutesSelected };

const char *Name(TEntry entry) {
    switch (entry) {
    case TEntry::WholeSelected:
        return "over the whole text";
    case TEntry::CaretAtStart:
        return "at the caret";
    case TEntry::HoursSelected:
        return "over the hours";
    case TEntry::HoursDoubleClicked:
        return "over the hours double-clicked";
    case TEntry::HoursAndMinutesDragged:
        return "over the hours and minutes dragged";
    case TEntry::MinutesSelected:
        return "over the minutes";
    }
    return "";
}

class TypedTimes : public ::testing::Test {
protected:
    TypedTimes() {
        pages.show();
        pages.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&pages));
    }

    QList<QTimeEdit *> Fields() { return {pages.TimeFrom1, pages.TimeTo1, pages.TimeFrom2, pages.TimeTo2}; }

    // The field as the dispatcher leaves it after typing `text`.
    QTime Type(QTimeEdit &field, TEntry entry, const char *text) {
        pages.setCurrentIndex(&field == pages.TimeFrom1 || &field == pages.TimeTo1 ? TPeriodPages::PagePeriod
                                                                                     : TPeriodPages::PageDays);
        field.setTime(Shown);
        auto *line = field.findChild<QLineEdit *>();
        QTest::mouseClick(line, Qt::LeftButton, {}, QPoint(2, line->height() / 2));
        EXPECT_TRUE(field.hasFocus());
        QTest::keyClick(&field, Qt::Key_Home);
        if (entry == TEntry::WholeSelected)
            QTest::keyClick(&field, Qt::Key_A, Qt::ControlModifier);
        else if (entry == TEntry::HoursSelected)
            field.setSelectedSection(QDateTimeEdit::HourSection);
        else if (entry == TEntry::HoursDoubleClicked)
            QTest::mouseDClick(line, Qt::LeftButton, {}, QPoint(4, line->height() / 2));
        else if (entry == TEntry::HoursAndMinutesDragged)
            Drag(*line, 0, 5);
        else if (entry == TEntry::MinutesSelected)
            field.setSelectedSection(QDateTimeEdit::MinuteSection);
        QTest::keyClicks(&field, text);
        field.clearFocus();
        return field.time();
    }

    // A selection made with the mouse from one character to another.
    static void Drag(QLineEdit &line, int from, int to) {
        const auto at = [&line](int position) {
            line.setCursorPosition(position);
            return QPoint(line.inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x(), line.height() / 2);
        };
        const QPoint start = at(from);
        const QPoint end = at(to);
        QTest::mousePress(&line, Qt::LeftButton, {}, start);
        QTest::mouseMove(&line, end);
        QTest::mouseRelease(&line, Qt::LeftButton, {}, end);
    }

    TPeriodPages pages;
};

} // namespace

TEST_F(TypedTimes, EveryFormTypedIsTheTimeTypedInEveryTimeField) {
    const struct {
        const char *text;
        TEntry entry;
        QTime expected;
    } cases[] = {
        {"23:59:59", TEntry::WholeSelected, QTime(23, 59, 59)},
        {"235959", TEntry::WholeSelected, QTime(23, 59, 59)},
        {"7:05", TEntry::WholeSelected, QTime(7, 5, 0)},
        {"07:05", TEntry::WholeSelected, QTime(7, 5, 0)},
        {"0705", TEntry::WholeSelected, QTime(7, 5, 0)},
        {"1:5", TEntry::WholeSelected, QTime(1, 5, 0)},
        {"23:59:59", TEntry::HoursSelected, QTime(23, 59, 59)},
        {"7:05", TEntry::HoursSelected, QTime(7, 5, 56)},
        {"23:59:59", TEntry::HoursDoubleClicked, QTime(23, 59, 59)},
        {"23:59:59", TEntry::HoursAndMinutesDragged, QTime(23, 59, 59)},
        {"23:59:59", TEntry::CaretAtStart, QTime(23, 59, 59)},
        {"235959", TEntry::CaretAtStart, QTime(23, 59, 59)},
        {"7:05", TEntry::CaretAtStart, QTime(7, 5, 56)},
        {"8:00:00", TEntry::CaretAtStart, QTime(8, 0, 0)},
        {"07", TEntry::MinutesSelected, QTime(12, 7, 56)},
        {"7:30", TEntry::MinutesSelected, QTime(12, 7, 30)},
    };
    for (QTimeEdit *field : Fields())
        for (const auto &c : cases)
            EXPECT_EQ(Type(*field, c.entry, c.text), c.expected)
                << field->objectName().toStdString() << ": \"" << c.text << "\" " << Name(c.entry);
}

// What no time can hold is not taken: the field keeps a time of day.
TEST_F(TypedTimes, DigitsNoTimeCanHoldAreNotTaken) {
    const struct {
        const char *text;
        QTime expected;
    } cases[] = {
        {"25:00", QTime(2, 0, 0)},     // the 5 would make hour 25
        {"23:59:59:59", QTime(23, 59, 59)},
    };
    for (const auto &c : cases)
        EXPECT_EQ(Type(*pages.TimeTo1, TEntry::WholeSelected, c.text), c.expected) << c.text;
}
