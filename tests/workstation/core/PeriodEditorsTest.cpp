// Times typed into the request dialogs' time fields with the keys and clicks
// a keyboard and a mouse send: every form a dispatcher types is the time
// typed, and what no clock shows is refused in sight.

#include "workstation/core/PeriodPages.h"

#include "tests/support/Eventually.h"
#include "tests/support/Keyboard.h"
#include "tests/support/QtPrinters.h"

#include <QClipboard>
#include <QLineEdit>
#include <QMenu>
#include <QTimeEdit>
#include <QTimer>
#include <QToolTip>
#include <QVBoxLayout>
#include <gtest/gtest.h>

namespace {

const QTime Shown(12, 34, 56);

// How the field is entered before typing.
enum class TEntry {
    WholeSelected,
    AfterTab,
    CaretAtStart,
    HoursSelected,
    HoursDoubleClicked,
    HoursAndMinutesDragged,
    MinutesSelected
};

const char *Name(TEntry entry) {
    switch (entry) {
    case TEntry::WholeSelected:
        return "over the whole text";
    case TEntry::AfterTab:
        return "after a Tab";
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
        auto *layout = new QVBoxLayout(&window);
        layout->addWidget(&before);
        layout->addWidget(&pages);
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
    }

    QList<QTimeEdit *> Fields() { return {pages.TimeFrom1, pages.TimeTo1, pages.TimeFrom2, pages.TimeTo2}; }

    static QLineEdit &Line(QTimeEdit &field) { return *field.findChild<QLineEdit *>(); }

    // The field showing `Shown`, entered as `entry` says.
    void Enter(QTimeEdit &field, TEntry entry) {
        pages.setCurrentIndex(&field == pages.TimeFrom1 || &field == pages.TimeTo1 ? TPeriodPages::PagePeriod
                                                                                     : TPeriodPages::PageDays);
        field.setTime(Shown);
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
        if (entry == TEntry::WholeSelected)
            Keyboard::Chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_A);
        else if (entry == TEntry::HoursSelected)
            field.setSelectedSection(QDateTimeEdit::HourSection);
        else if (entry == TEntry::HoursDoubleClicked)
            QTest::mouseDClick(&line, Qt::LeftButton, {}, Keyboard::CaretPoint(line, 1));
        else if (entry == TEntry::HoursAndMinutesDragged)
            Keyboard::Drag(line, 0, 5);
        else if (entry == TEntry::MinutesSelected)
            field.setSelectedSection(QDateTimeEdit::MinuteSection);
    }

    // Digits and colons typed; "h", "m" and "s" click into the start of
    // that section, "*" drags over the whole text, "<" is Backspace and
    // ">" Delete.
    static void Play(QTimeEdit &field, const char *script) {
        QLineEdit &line = Line(field);
        for (const char *key = script; *key != 0; ++key) {
            switch (*key) {
            case 'h':
                Keyboard::Click(line, 0);
                break;
            case 'm':
                Keyboard::Click(line, 3);
                break;
            case 's':
                Keyboard::Click(line, 6);
                break;
            case '*':
                Keyboard::Drag(line, 0, int(line.text().size()));
                break;
            case '<':
                Keyboard::Press(Qt::Key_Backspace);
                break;
            case '>':
                Keyboard::Press(Qt::Key_Delete);
                break;
            default:
                Keyboard::Type(QString(QChar::fromLatin1(*key)));
            }
        }
    }

    // The field as the dispatcher leaves it after typing `script`.
    QTime Type(QTimeEdit &field, TEntry entry, const char *script) {
        Enter(field, entry);
        Play(field, script);
        field.clearFocus();
        return field.time();
    }

    QWidget window;
    QLineEdit before;
    TPeriodPages pages;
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
        {"23:59:59", TEntry::HoursSelected, QTime(23, 59, 59)},
        {"7:05", TEntry::HoursSelected, QTime(7, 5, 56)},
        {"23:59:59", TEntry::HoursAndMinutesDragged, QTime(23, 59, 59)},
        {"23:59:59", TEntry::CaretAtStart, QTime(23, 59, 59)},
        {"235959", TEntry::CaretAtStart, QTime(23, 59, 59)},
        {"7:05", TEntry::CaretAtStart, QTime(7, 5, 56)},
        {"08:30:00", TEntry::CaretAtStart, QTime(8, 30, 0)},
        {"18:30", TEntry::CaretAtStart, QTime(18, 30, 56)},
        {"8:00:00", TEntry::CaretAtStart, QTime(8, 0, 0)},
        // A whole time typed with the caret in a later section.
        {"s23:59:59", TEntry::CaretAtStart, QTime(23, 59, 59)},
        {"s235959", TEntry::CaretAtStart, QTime(23, 59, 59)},
        {"m08:30:00", TEntry::CaretAtStart, QTime(8, 30, 0)},
        {"s7:05", TEntry::CaretAtStart, QTime(7, 5, 0)},
        {"s18:30", TEntry::CaretAtStart, QTime(18, 30, 0)},
        {"07", TEntry::MinutesSelected, QTime(12, 7, 56)},
        {"7:30", TEntry::MinutesSelected, QTime(12, 7, 30)},
        // A click or a drag in the text ends the entry; the next begins where it lands.
        {"23s45", TEntry::WholeSelected, QTime(23, 0, 45)},
        {"23m30:00", TEntry::WholeSelected, QTime(23, 30, 0)},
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
        {"23:59:59", TEntry::HoursDoubleClicked, QTime(23, 59, 59)},
    };
    for (QTimeEdit *field : Fields())
        for (const auto &c : cases)
            EXPECT_EQ(Type(*field, c.entry, c.script), c.expected)
                << field->objectName().toStdString() << ": \"" << c.script << "\" " << Name(c.entry);
}

// No clock shows 24:00 or 25:00: the field keeps its time and says why.
TEST_F(TypedTimes, ATimeNoClockShowsIsRefusedInSight) {
    const struct {
        const char *script;
        TEntry entry;
    } cases[] = {
        {"24:00", TEntry::WholeSelected},
        {"25:00", TEntry::WholeSelected},
        {"24:00:00", TEntry::AfterTab},
        {"240000", TEntry::CaretAtStart},
    };
    for (const auto &c : cases) {
        QTimeEdit &field = *pages.TimeTo1;
        Enter(field, c.entry);
        Play(field, c.script);
        EXPECT_EQ(field.time(), Shown) << c.script << " " << Name(c.entry);
        EXPECT_TRUE(QToolTip::isVisible()) << c.script << " " << Name(c.entry);
        EXPECT_TRUE(QToolTip::text().contains("23")) << QToolTip::text().toStdString();
        field.clearFocus();
        EXPECT_EQ(field.time(), Shown);
        QToolTip::hideText();
    }
    // What follows the last section is not taken.
    EXPECT_EQ(Type(*pages.TimeTo1, TEntry::WholeSelected, "23:59:59:59"), QTime(23, 59, 59));
}

// A pasted time is taken as if typed; a paste that is no time is refused in sight.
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
        {"7:05", TEntry::HoursSelected, QTime(7, 5, 56)},
        {"24:00", TEntry::WholeSelected, Shown},
        {"12:34:56:78", TEntry::WholeSelected, Shown},
        {"half past six", TEntry::WholeSelected, Shown},
        {"", TEntry::AfterTab, Shown},
    };
    QTimeEdit &field = *pages.TimeFrom1;
    for (const auto &c : cases) {
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
        Enter(field, c.entry);
        Keyboard::Paste();
        EXPECT_EQ(field.time(), c.expected) << '"' << c.pasted << "\" " << Name(c.entry);
        EXPECT_EQ(QToolTip::isVisible(), c.expected == Shown) << '"' << c.pasted << '"';
        QToolTip::hideText();
        field.clearFocus();
    }
}

// The field's context menu pastes as Ctrl+V does.
TEST_F(TypedTimes, AContextMenuPasteIsTakenAsTyped) {
    const struct {
        const char *pasted;
        QTime expected;
    } cases[] = {
        {"7:05", QTime(7, 5, 0)},
        {"half past six", Shown},
    };
    QTimeEdit &field = *pages.TimeTo2;
    QLineEdit &line = Line(field);
    for (const auto &c : cases) {
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
        Enter(field, TEntry::AfterTab);
        // The menu runs a loop of its own: its item is clicked from inside it.
        QTimer::singleShot(0, [] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            ASSERT_NE(menu, nullptr);
            for (QAction *action : menu->actions())
                if (action->text().startsWith(QLineEdit::tr("&Paste")))
                    return QTest::mouseClick(menu, Qt::LeftButton, {}, menu->actionGeometry(action).center());
            ADD_FAILURE() << "the menu has no Paste";
            menu->close();
        });
        Keyboard::RightClick(line, 4);
        ASSERT_EVENTUALLY(!QApplication::activePopupWidget());
        ASSERT_EVENTUALLY_EQ(field.time(), c.expected);
        ASSERT_EVENTUALLY_EQ(QToolTip::isVisible(), c.expected == Shown);
        QToolTip::hideText();
        field.clearFocus();
    }
}
