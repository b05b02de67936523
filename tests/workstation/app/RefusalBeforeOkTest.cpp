// OK never goes on with a date the dispatcher has not seen refused or moved:
// the first Enter, or the first click on OK, after a field has said so only
// dismisses what it said, in the path dialog and in a report's; and what a
// field said is not drawn over a message box that opens after it.

#include "tests/workstation/app/DateFieldsFixture.h"

#include "tests/support/QtPrinters.h"

#include <QMessageBox>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>

namespace {

// How the dispatcher asks for OK.
enum class TOk { Enter, Click };

class RefusalBeforeOk : public DateFieldsFixture {
protected:
    RefusalBeforeOk() {
        TripsFixture::FillMainTree(mainTree, objects);
        path.FillObjectTree(mainTree);
        summary.FillObjectsTree(mainTree, objects);
    }

    // The two dialogs, each with its OK, its end date and the latest end.
    struct TDialog {
        const char *name;
        QPushButton *ok;
        QDateEdit *end;
        QDate latestEnd;
    };
    QList<TDialog> Dialogs() {
        return {{"the path dialog", path.Button1, path.DateTo1, QDate(2026, 12, 17)},
                {"the fleet summary's", summary.Button1, summary.DateTo1, Today}};
    }

    static void Ask(TOk ok, QPushButton &button) {
        if (ok == TOk::Enter)
            Keyboard::Press(Qt::Key_Return);
        else
            Keyboard::Click(button);
    }

    QTreeWidget mainTree;
};

} // namespace

// Read as no date, moved onto the latest date or typed with a key the field
// does not take: the date typed never reaches OK unseen. A text that reads
// as no date holds OK until it is corrected; after the others the next
// Enter or click is OK's.
TEST_F(RefusalBeforeOk, TheFirstEnterOrClickOnOkAfterARefusalOnlyDismissesIt) {
    const QDate latest; // moved onto the dialog's latest end
    const struct {
        const char *typed;
        QDate shown;      // what the field holds once it has said why
        bool keptInSight; // what it said stays for the OK asked for
        bool held;        // OK waits for the text to be corrected
    } cases[] = {
        {"29.02.25", QDate(2026, 12, 10), true, true},   // no such day
        {"29.02.2", QDate(2026, 12, 10), true, true},    // a year of one digit
        {"31.12.2026", latest, true, false},             // moved as the field is used
        {"15.12.26x", QDate(2026, 12, 15), false, false}, // a key the field does not take
    };
    for (const TDialog &dialog : Dialogs())
        for (const TOk ok : {TOk::Enter, TOk::Click})
            for (const auto &c : cases) {
                SCOPED_TRACE(testing::Message() << dialog.name << ": \"" << c.typed << "\" then "
                                                << (ok == TOk::Enter ? "Enter" : "a click on OK"));
                QSignalSpy pressed(dialog.ok, &QPushButton::clicked);
                QSignalSpy accepted(static_cast<QDialog *>(dialog.ok->window()), &QDialog::accepted);
                dialog.end->setDate(QDate(2026, 12, 10));
                ShowWindowOf(*dialog.end);
                Keyboard::Click(Line(*dialog.end), 0);
                Keyboard::Chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_A);
                Keyboard::Type(QString::fromLatin1(c.typed));
                Ask(ok, *dialog.ok);
                const QDate shown = c.shown.isValid() ? c.shown : dialog.latestEnd;
                EXPECT_EQ(pressed.count(), 0);
                EXPECT_EQ(dialog.end->date(), shown);
                EXPECT_EQ(Note(*dialog.end).isEmpty(), !c.keptInSight);
                Ask(ok, *dialog.ok);
                EXPECT_EQ(dialog.end->date(), shown);
                if (!c.held) {
                    EXPECT_EQ(pressed.count(), 1) << "the next one is OK's";
                    continue;
                }
                // OK waits: the field says again why, and keeps the text.
                EXPECT_EQ(accepted.count(), 0);
                EXPECT_FALSE(Note(*dialog.end).isEmpty());
                EXPECT_EQ(Line(*dialog.end).text(), QString::fromLatin1(c.typed).leftJustified(8, u' '));
                const qsizetype before = pressed.count();
                Keyboard::Click(Line(*dialog.end), 0);
                Keyboard::Chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_A);
                Keyboard::Type(QStringLiteral("15.12.26"));
                Ask(ok, *dialog.ok);
                EXPECT_EQ(pressed.count(), before + 1) << "corrected, the date goes to OK";
                EXPECT_EQ(dialog.end->date(), QDate(2026, 12, 15));
            }
}

// A date taken as typed leaves OK to the first Enter or click.
TEST_F(RefusalBeforeOk, OkTakesADateTypedAtTheFirstEnterOrClick) {
    for (const TDialog &dialog : Dialogs())
        for (const TOk ok : {TOk::Enter, TOk::Click}) {
            SCOPED_TRACE(dialog.name);
            QSignalSpy pressed(dialog.ok, &QPushButton::clicked);
            ShowWindowOf(*dialog.end);
            Keyboard::Click(Line(*dialog.end), 0);
            Keyboard::Chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_A);
            Keyboard::Type(QStringLiteral("15.12.26"));
            Ask(ok, *dialog.ok);
            EXPECT_EQ(pressed.count(), 1);
            EXPECT_EQ(dialog.end->date(), QDate(2026, 12, 15));
        }
}

// A message box opened after a refusal is not covered by it.
TEST_F(RefusalBeforeOk, TheRefusalGoesWhenAMessageBoxOpens) {
    for (QDateEdit *field : DateFields()) {
        SCOPED_TRACE(Name(field));
        ResetFields();
        ShowWindowOf(*field);
        Keyboard::Click(Line(*field), 0);
        Keyboard::Chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_A);
        Keyboard::Type(QStringLiteral("29.02.25"));
        Keyboard::Press(Qt::Key_Return); // the field is read
        ASSERT_NE(Note(*field), QString());
        QMessageBox box(QMessageBox::Warning, QStringLiteral("Kalvisto"), QStringLiteral("A message"), QMessageBox::Ok,
                        field->window());
        QString noteUnderTheBox = QStringLiteral("not seen");
        QTimer::singleShot(0, &box, [&] {
            noteUnderTheBox = Note(*field);
            box.accept();
        });
        box.exec();
        EXPECT_EQ(noteUnderTheBox, QString());
    }
}
