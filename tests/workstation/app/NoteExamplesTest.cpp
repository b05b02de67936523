// What a date or time field says when it refuses a key or a paste gives
// examples: every example, in either language, is taken by that field when
// typed or pasted as the note says, so that no note sends the dispatcher to
// a form the field refuses.

#include "tests/workstation/app/DateFieldsFixture.h"

#include "platform/i18n/Translation.h"
#include "tests/support/QtPrinters.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QRegularExpression>
#include <QScopeGuard>

namespace {

// A date or time given in a note, e.g. "31.12.26", "31/12/2026", "311226",
// "7:05"; a lone number (a year such as 2026) is none.
QStringList Examples(const QString &note) {
    static const QRegularExpression example(QStringLiteral("\\d+(?:[./,:-]\\d+)+|\\d{6,8}"));
    QStringList found;
    for (const QRegularExpressionMatch &match : example.globalMatch(note))
        found << match.captured();
    return found;
}

// The three numbers of an example: day, month, year or hours, minutes,
// seconds; a text of digits alone has two to a number, its last taking the rest.
QList<int> Numbers(const QString &example) {
    QStringList parts = example.split(QRegularExpression(QStringLiteral("\\D")));
    if (parts.size() == 1)
        parts = {example.left(2), example.mid(2, 2), example.mid(4)};
    QList<int> numbers;
    for (const QString &part : parts)
        numbers << part.toInt();
    while (numbers.size() < 3)
        numbers << 0;
    return numbers;
}

// How a note's examples are given to the field.
enum class TGiven { Typed, Pasted };

class NoteExamples : public DateFieldsFixture {
protected:
    // The field's text selected whole, and the example typed or pasted over it.
    static void Give(QDateTimeEdit &field, TGiven given, const QString &text) {
        ShowWindowOf(field);
        Keyboard::Click(Line(field), 0);
        ASSERT_TRUE(field.hasFocus()) << Name(&field);
        Keyboard::Chord(Qt::Key_Control, Qt::ControlModifier, Qt::Key_A);
        if (given == TGiven::Typed) {
            Keyboard::Type(text);
        } else {
            QGuiApplication::clipboard()->setText(text);
            Keyboard::Paste();
        }
    }
    // The note the field shows for a key, or a paste, that no date or time has.
    QString RefusalNote(QDateTimeEdit &field, TGiven given) {
        ResetFields();
        Give(field, given, QStringLiteral("x"));
        const QString note = Note(field);
        ResetFields();
        return note;
    }
    // The example given as the note says, and the field left: taken, a
    // date perhaps moved onto the field's limit, which the field says.
    void ExpectTaken(QDateTimeEdit &field, TGiven given, const QString &example) {
        ResetFields();
        const QList<int> n = Numbers(example);
        Give(field, given, example);
        QString said = Note(field);
        Keyboard::Press(Qt::Key_Tab);
        if (said.isEmpty())
            said = Note(field);
        if (auto *dateField = qobject_cast<QDateEdit *>(&field)) {
            const QDate date(n[2] < 100 ? 2000 + n[2] : n[2], n[1], n[0]);
            if (dateField->date() == date)
                EXPECT_EQ(said, QString());
            else
                EXPECT_TRUE(MovedNotes(*dateField).contains(said)) << said.toStdString();
        } else {
            EXPECT_EQ(field.time(), QTime(n[0], n[1], n[2]));
            EXPECT_EQ(said, QString());
        }
    }
    // What a field says of a date it moved onto its limit.
    static QStringList MovedNotes(const QDateEdit &field) {
        const QString limit = field.date().toString(field.displayFormat());
        QStringList notes;
        for (const char *moved : {"No date after %1 is taken here: the date typed was moved to it.",
                                  "No date before %1 is taken here: the date typed was moved to it."})
            notes << QCoreApplication::translate("TTypedEdit", moved).arg(limit);
        return notes;
    }
};

} // namespace

TEST_F(NoteExamples, EveryExampleANoteGivesIsTakenByItsField) {
    const auto english = qScopeGuard([] { Translation::SetLanguage(QStringLiteral("en")); });
    QList<QDateTimeEdit *> fields;
    for (QDateEdit *field : DateFields())
        fields << field;
    for (const TUse &use : TimeUses())
        fields << use.field;
    for (const char *language : {"en", "ru"}) {
        ASSERT_TRUE(Translation::SetLanguage(QString::fromLatin1(language)));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LanguageChange);
        for (QDateTimeEdit *field : fields)
            for (const TGiven given : {TGiven::Typed, TGiven::Pasted}) {
                const QString note = RefusalNote(*field, given);
                SCOPED_TRACE(testing::Message() << language << ' ' << Name(field) << ": " << note.toStdString());
                const QStringList examples = Examples(note);
                EXPECT_FALSE(examples.isEmpty());
                for (const QString &example : examples) {
                    SCOPED_TRACE(testing::Message() << (given == TGiven::Typed ? "typed " : "pasted ")
                                                    << example.toStdString());
                    ExpectTaken(*field, given, example);
                }
            }
    }
}
