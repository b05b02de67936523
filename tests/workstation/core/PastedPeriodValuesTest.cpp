// Dates and times pasted into the request dialogs' fields by Ctrl+V,
// Shift+Insert, the context menu and the middle button: a paste fills places
// from the caret as typed keys do, taken when every character has a place
// and the text then reads as a value; any other paste is refused in sight.

#include "tests/workstation/core/TypedFields.h"

#include <QClipboard>

namespace {

constexpr const char *Kept = nullptr; // refused: the field keeps its text

class PastedValues : public TypedFields {
protected:
    // The field of that name, entered as `entry` says.
    QDateTimeEdit &Enter(const char *name, TEntry entry) {
        QDateTimeEdit &field = *pages.findChild<QDateTimeEdit *>(QString::fromLatin1(name));
        TypedFields::Enter(field, entry);
        return field;
    }

    static void Expect(QDateTimeEdit &field, const QString &before, const char *pasted, const char *expected,
                       const char *how) {
        EXPECT_EQ(field.text(), expected ? QString::fromLatin1(expected) : before)
            << field.objectName().toStdString() << " \"" << pasted << "\" " << how;
        EXPECT_EQ(Refusal(field).isEmpty(), expected != Kept)
            << field.objectName().toStdString() << " \"" << pasted << "\" " << how;
    }
};

} // namespace

TEST_F(PastedValues, APastedValueIsTakenAsTyped) {
    const struct {
        const char *field;
        const char *pasted;
        TEntry entry;
        const char *expected;
    } cases[] = {
        {"TimeFrom1", "235959", TEntry::WholeSelected, "23:59:59"},
        {"TimeFrom1", "7:05", TEntry::WholeSelected, "07:05:00"},
        {"TimeFrom1", "23:59:59", TEntry::AfterTab, "23:59:59"},
        {"TimeFrom1", " 18:30\n", TEntry::AfterTab, "18:30:00"},
        {"TimeFrom1", "7:05", TEntry::FirstSelected, "07:05:56"}, // the seconds not selected stay
        {"TimeFrom1", "18:30", TEntry::CaretInSecond, Kept},     // from the minutes: no place for the rest
        {"TimeFrom1", "07", TEntry::SecondSelected, "12:07:56"},
        {"TimeFrom1", "24:00", TEntry::WholeSelected, Kept},
        {"TimeFrom1", "12:60", TEntry::WholeSelected, Kept},
        {"TimeFrom1", "12:34:56:78", TEntry::WholeSelected, Kept},
        {"TimeFrom1", "half past six", TEntry::WholeSelected, Kept},
        {"TimeFrom1", "", TEntry::AfterTab, Kept},
        {"DateFrom1d", "15.12.26", TEntry::WholeSelected, "15.12.26"},
        {"DateFrom1d", "31.12.2026", TEntry::AfterTab, "31.12.26"},
        {"DateFrom1d", " 151226\n", TEntry::CaretAtStart, "15.12.26"},
        {"DateFrom1d", " 151226\n", TEntry::CaretInSecond, Kept},
        {"DateFrom1d", "05", TEntry::SecondSelected, "16.05.26"},
        {"DateFrom1d", "1.3.25", TEntry::CaretInThird, Kept},
        {"DateFrom1d", "29.02.25", TEntry::WholeSelected, Kept},
        {"DateFrom1d", "2026-12-15", TEntry::WholeSelected, Kept},
        {"DateFrom1d", "tomorrow", TEntry::AfterTab, Kept},
        {"DateFrom1d", "", TEntry::AfterTab, Kept},
    };
    for (const bool shiftInsert : {false, true})
        for (const auto &c : cases) {
            QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
            QDateTimeEdit &field = Enter(c.field, c.entry);
            const QString before = field.text();
            if (shiftInsert)
                Keyboard::ShiftInsert();
            else
                Keyboard::Paste();
            Expect(field, before, c.pasted, c.expected, shiftInsert ? "by Shift+Insert" : "by Ctrl+V");
            field.clearFocus();
        }
}

// The context menu pastes as Ctrl+V does, and its refusal stays in sight as
// the pointer comes back from the menu.
TEST_F(PastedValues, AContextMenuPasteIsTakenAsTyped) {
    const struct {
        const char *field;
        const char *pasted;
        const char *expected;
    } cases[] = {
        {"TimeTo2", "7:05", "07:05:00"},
        {"TimeTo2", "half past six", Kept},
        {"DateTo1", "1.3.25", "01.03.25"},
        {"DateTo1", "tomorrow", Kept},
    };
    for (const auto &c : cases) {
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted));
        QDateTimeEdit &field = Enter(c.field, TEntry::AfterTab);
        const QString before = field.text();
        const QPoint clicked = PasteFromMenu(field);
        ASSERT_EVENTUALLY_EQ(Refusal(field).isEmpty(), c.expected != Kept);
        ReturnFromMenu(field, clicked);
        Expect(field, before, c.pasted, c.expected, "from the menu");
        field.clearFocus();
    }
}

// The X selection pasted with the middle button is a paste like any other.
TEST_F(PastedValues, AMiddleClickPasteIsTakenAsTyped) {
    if (!QGuiApplication::clipboard()->supportsSelection())
        GTEST_SKIP() << "this platform has no X selection to paste";
    const struct {
        const char *field;
        const char *pasted;
        const char *expected;
    } cases[] = {
        {"TimeFrom2", "23:59:59", "23:59:59"},
        {"TimeFrom2", "half past six", Kept},
        {"DateFrom1", "15.12.26", "15.12.26"},
        {"DateFrom1", "tomorrow", Kept},
    };
    for (const auto &c : cases) {
        QGuiApplication::clipboard()->setText(QString::fromUtf8(c.pasted), QClipboard::Selection);
        QDateTimeEdit &field = Enter(c.field, TEntry::AfterTab);
        const QString before = field.text();
        QTest::mouseClick(&Line(field), Qt::MiddleButton, {}, Keyboard::CaretPoint(Line(field), 4));
        Expect(field, before, c.pasted, c.expected, "with the middle button");
        field.clearFocus();
    }
}
