#pragma once

// The period pages' date and time fields in a window, entered and typed into
// with the keys and clicks a keyboard and a mouse send.

#include "workstation/core/PeriodPages.h"

#include "tests/support/Eventually.h"
#include "tests/support/Keyboard.h"

#include <QDateTimeEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <gtest/gtest.h>

// How the field is entered before typing.
enum class TEntry {
    WholeSelected,
    AfterTab,
    CaretAtStart,
    CaretInSecond, // a click into the minutes, the month
    CaretInThird,  // into the seconds, the year
    FirstSelected,
    FirstDoubleClicked,
    FirstAndSecondDragged,
    SecondSelected,
    SecondDoubleClicked,
};

inline const char *Name(TEntry entry) {
    switch (entry) {
    case TEntry::WholeSelected:
        return "over the whole text";
    case TEntry::AfterTab:
        return "after a Tab";
    case TEntry::CaretAtStart:
        return "at the caret";
    case TEntry::CaretInSecond:
        return "after a click into the second section";
    case TEntry::CaretInThird:
        return "after a click into the third section";
    case TEntry::FirstSelected:
        return "over the first section";
    case TEntry::FirstDoubleClicked:
        return "over the first section double-clicked";
    case TEntry::FirstAndSecondDragged:
        return "over the first two sections dragged";
    case TEntry::SecondSelected:
        return "over the second section";
    case TEntry::SecondDoubleClicked:
        return "over the second section double-clicked";
    }
    return "";
}

class TypedFields : public ::testing::Test {
protected:
    static inline const QTime ShownTime{12, 34, 56};
    static inline const QDate ShownDate{2026, 12, 16};

    TypedFields() {
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(&before);
        layout->addWidget(&pages);
        layout->addStretch();
        window.resize(640, 480); // room below the fields, as a dialog has, for a menu to open over
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    static QLineEdit &Line(QDateTimeEdit &field) { return *field.findChild<QLineEdit *>(); }

    // The field showing `ShownTime` or `ShownDate`, entered as `entry` says.
    void Enter(QDateTimeEdit &field, TEntry entry) {
        if (field.displayedSections() & QDateTimeEdit::TimeSections_Mask)
            field.setTime(ShownTime);
        else
            field.setDate(ShownDate);
        const QList<QWidget *> dayPage{pages.DateFrom1d, pages.TimeFrom2, pages.TimeTo2};
        pages.setCurrentIndex(dayPage.contains(&field) ? TPeriodPages::PageDays : TPeriodPages::PagePeriod);
        window.activateWindow(); // again after a menu
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        QLineEdit &line = Line(field);
        if (entry == TEntry::AfterTab) {
            QWidget::setTabOrder(&before, &field);
            before.setFocus();
            Keyboard::Press(Qt::Key_Tab);
            EXPECT_TRUE(field.hasFocus());
            return;
        }
        Keyboard::Click(line, 0);
        EXPECT_TRUE(field.hasFocus());
        switch (entry) {
        case TEntry::WholeSelected:
            Keyboard::Chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_A);
            break;
        case TEntry::CaretInSecond:
            Keyboard::Click(line, 4);
            break;
        case TEntry::CaretInThird:
            Keyboard::Click(line, 7);
            break;
        case TEntry::FirstSelected:
            Keyboard::Drag(line, 0, 2);
            break;
        case TEntry::FirstDoubleClicked:
            QTest::mouseDClick(&line, Qt::LeftButton, {}, Keyboard::CaretPoint(line, 1));
            break;
        case TEntry::FirstAndSecondDragged:
            Keyboard::Drag(line, 0, 5);
            break;
        case TEntry::SecondSelected:
            Keyboard::Drag(line, 3, 5);
            break;
        case TEntry::SecondDoubleClicked:
            QTest::mouseDClick(&line, Qt::LeftButton, {}, Keyboard::CaretPoint(line, 4));
            break;
        default:
            break;
        }
    }

    // The field as the dispatcher leaves it after typing `script`.
    QDateTime Type(QDateTimeEdit &field, TEntry entry, const char *script) {
        Enter(field, entry);
        Play(field, script);
        field.clearFocus();
        return field.dateTime();
    }

    // Digits and separators typed; "h", "m" and "s" (or "d", "M" and "y")
    // click into the start of that section, "*" drags over the whole text,
    // "<" is Backspace and ">" Delete.
    static void Play(QDateTimeEdit &field, const char *script) {
        QLineEdit &line = Line(field);
        for (const char *key = script; *key != 0; ++key) {
            switch (*key) {
            case 'h':
            case 'd':
                Keyboard::Click(line, 0);
                break;
            case 'm':
            case 'M':
                Keyboard::Click(line, 3);
                break;
            case 's':
            case 'y':
                Keyboard::Click(line, 6);
                break;
            case '*':
                Keyboard::Drag(line, 0, int(line.text().size()));
                break;
            default:
                if (!Keyboard::PressNamed(*key))
                    Keyboard::Type(QString(QChar::fromLatin1(*key)));
            }
        }
    }

    // Pastes from the field's context menu, opened with a right click; gives
    // the point on the screen where its item was clicked.
    static QPoint PasteFromMenu(QDateTimeEdit &field) {
        QPoint clicked;
        // The menu runs a loop of its own: its item is clicked from inside it.
        QTimer::singleShot(0, [&clicked] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction *action : menu->actions())
                if (action->text().startsWith(QLineEdit::tr("&Paste"))) {
                    const QPoint item = menu->actionGeometry(action).center();
                    clicked = menu->mapToGlobal(item);
                    return QTest::mouseClick(menu, Qt::LeftButton, {}, item);
                }
            ADD_FAILURE() << "the menu has no Paste";
            menu->close();
        });
        Keyboard::RightClick(Line(field), 4);
        EXPECT_TRUE(QTest::qWaitFor([] { return !QApplication::activePopupWidget(); }, EventuallyMs));
        return clicked;
    }

    // The pointer stays where the menu's item was: once the menu has gone,
    // the window reports it there, off the field, and a tool tip goes a
    // moment after such a crossing.
    static void ReturnFromMenu(QDateTimeEdit &field, QPoint clicked) {
        QWidget &window = *field.window();
        QTest::mouseMove(window.windowHandle(), window.mapFromGlobal(clicked));
        ASSERT_EVENTUALLY(!QToolTip::isVisible());
    }

    // The refusal shown: a tool tip, or a window of its own beside the field.
    static QString Refusal(QDateTimeEdit &field) {
        if (QToolTip::isVisible())
            return QToolTip::text();
        for (const QLabel *label : field.findChildren<QLabel *>())
            if (label->isWindow() && label->isVisible())
                return label->text();
        return {};
    }

    QWidget window;
    QLineEdit before;
    TPeriodPages pages;
};
