// A digit typed after a Backspace or Delete takes the place at the caret, in
// every date and time field of the program: after an Enter the date or time
// the window goes on with is the one the field shows, or the field keeps the
// text for correcting, says why in sight and OK waits.

#include "tests/workstation/app/DateFieldsFixture.h"

#include "tests/support/QtPrinters.h"

#include <QClipboard>

namespace {

// Keys from a click at the start of the field, named as `Keyboard::PressNamed`
// names them ("H" Home, "E" End, "l" and "r" the arrows, "L" Shift+Left, "<"
// Backspace, ">" Delete, "T" Tab), "Y" a click at the end, then digits.
// Each case leaves the field reading what it gives after an Enter, or, with
// no value, the text `kept` (the field's text begins with it), refused. A
// case `noted` has a key refused on the way: the Enter only hides the note.
struct TDateCorrection {
    const char *keys;
    QDate date;
    const char *kept = nullptr;
    bool noted = false;
};
struct TTimeCorrection {
    const char *keys;
    QTime time;
    const char *kept = nullptr;
    bool noted = false;
};

const QDate ShownDate(2026, 11, 10);
const QTime ShownTime(12, 34, 56);

// At every caret place in the day and the month that a key takes a digit
// from: one digit after one key, two after the section emptied.
const TDateCorrection DaysAndMonths[] = {
    {"Hr<2", QDate(2026, 11, 20)},     {"Hrr<4", QDate(2026, 11, 14)},   {"H>3", QDate(2026, 11, 30)},
    {"Hr>5", QDate(2026, 11, 15)},     {"Hrr<<25", QDate(2026, 11, 25)}, {"H>>07", QDate(2026, 11, 7)},
    {"Hr<>12", QDate(2026, 11, 12)},   {"Hrrrr<0", QDate(2026, 1, 10)},  {"Hrrrrr<2", QDate(2026, 12, 10)},
    {"Hrrr>0", QDate(2026, 1, 10)},    {"Hrrrr>0", QDate(2026, 10, 10)}, {"Hrrrrr<<09", QDate(2026, 9, 10)},
    {"Hrrr>>03", QDate(2026, 3, 10)},  {"Hrrrr<>07", QDate(2026, 7, 10)},
    // Over a digit selected, the digit typed takes its place.
    {"HrL3", QDate(2026, 11, 30)},     {"HrrrrrL2", QDate(2026, 12, 10)},
    // A section with a place left blank, after its digit or before it, is no
    // value, refused when read: as the Enter comes, or the field is left by
    // a Tab. Digits typed at the end go on into the year, which then has
    // too many.
    {"Hrr<E<5", {}, "1 .11."},         {"Hrrrr<E25", {}, "10. 1."},       {"Hrrrr<T", {}, "10. 1."},
    {"Hr<Y25", {}, " 0.11."},
    // Digits that make no day or month, or no date: refused, the text kept.
    {"H>4", {}, "40.11."},             {"Hrrrrr<3", {}, "10.13."},        {"Hrrr>2", {}, "10.21."},
    {"H>>31", {}, "31.11."},           {"Hrrr>>13", {}, "10.13."},
    // A separator after the year has no place: refused in sight, the date
    // kept, and the Enter only hides what was said.
    {"E.", ShownDate, nullptr, true},
};

const TDateCorrection TwoDigitYears[] = {
    {"E<5", QDate(2025, 11, 10)},   {"El<1", QDate(2016, 11, 10)},   {"Hrrrrrr>1", QDate(2016, 11, 10)},
    {"El>4", QDate(2024, 11, 10)},  {"E<<19", QDate(2019, 11, 10)},  {"Hrrrrrr>>23", QDate(2023, 11, 10)},
    {"El<>21", QDate(2021, 11, 10)}, {"EL5", QDate(2025, 11, 10)},
    {"E<57", {}, "10.11.257"}, // a year of three digits
};

const TDateCorrection FourDigitYears[] = {
    {"E<5", QDate(2025, 11, 10)},      {"El<1", QDate(2016, 11, 10)},     {"Ell<0", QDate(2026, 11, 10)},
    {"Elll<2", QDate(2026, 11, 10)},   {"Hrrrrrr>2", QDate(2026, 11, 10)}, {"El>4", QDate(2024, 11, 10)},
    {"E<<25", QDate(2025, 11, 10)},    {"Hrrrrrr>>20", QDate(2026, 11, 10)}, {"Ell<<20", QDate(2026, 11, 10)},
    {"Elll>0", QDate(2026, 11, 10)},   {"Ell>1", QDate(2016, 11, 10)},    {"EL5", QDate(2025, 11, 10)},
    {"Elll<1", {}, "10.11.1026"}, // no year of the field
    {"E5", ShownDate, nullptr, true}, // no place after the year
};

const TTimeCorrection Times[] = {
    {"Hr<0", QTime(2, 34, 56)},      {"Hrr<9", QTime(19, 34, 56)},      {"H>2", QTime(22, 34, 56)},
    {"Hr>0", QTime(10, 34, 56)},     {"Hrr<<07", QTime(7, 34, 56)},     {"H>>21", QTime(21, 34, 56)},
    {"Hr<>15", QTime(15, 34, 56)},   {"Hrrrr<5", QTime(12, 54, 56)},    {"Hrrrrr<0", QTime(12, 30, 56)},
    {"Hrrr>1", QTime(12, 14, 56)},   {"Hrrrr>9", QTime(12, 39, 56)},    {"Hrrrrr<<45", QTime(12, 45, 56)},
    {"Hrrr>>05", QTime(12, 5, 56)},  {"Hrrrr<>50", QTime(12, 50, 56)},  {"E<0", QTime(12, 34, 50)},
    {"El<1", QTime(12, 34, 16)},     {"Hrrrrrr>4", QTime(12, 34, 46)},  {"El>2", QTime(12, 34, 52)},
    {"E<<07", QTime(12, 34, 7)},     {"Hrrrrrr>>30", QTime(12, 34, 30)}, {"El<>59", QTime(12, 34, 59)},
    {"HrL0", QTime(2, 34, 56)},      {"EL0", QTime(12, 34, 50)},
    // Digits that make no hour, minute or second: refused, the text kept.
    {"H>4", {}, "42:34:56"},         {"Hrrr>7", {}, "12:74:56"},        {"El<7", {}, "12:34:76"},
    {"Hrr<<24", {}, "24:34:56"},
    // Hours blanked before their digit are no hours; digits after the
    // seconds have no place, refused in sight.
    {"Hr<E30", {}, " 2:34:56"},      {"H>>E30", {}, " 2:34:56"},        {"E5", ShownTime, nullptr, true},
};

class CorrectedFields : public DateFieldsFixture {
protected:
    // The field reads what its window goes on with after the Enter, or it
    // said why not, kept the text and the window goes on with what it did
    // before; OK is pressed only by an Enter that nothing refused before.
    template <class TCase>
    static void Expect(const TUse &use, const TPlayed &played, const TCase &c, const QDateTime &expected) {
        const QDateTime used = ToQDateTime(use.used());
        const QString text = Line(*use.field).text();
        const bool taken = expected.isValid();
        const bool dated = qobject_cast<QDateEdit *>(use.field) != nullptr;
        const QDateTime goesOn = taken ? expected : ToQDateTime(played.usedBefore);
        const bool sameUse = dated ? used.date() == goesOn.date() : used.time() == goesOn.time();
        const bool ok = !use.ok || played.okPressed == (taken && !c.noted && played.by != TUseBy::Tab ? 1 : 0);
        const bool right = (taken ? text == expected.toString(use.field->displayFormat())
                                  : text.startsWith(QString::fromLatin1(c.kept))) &&
                           sameUse && played.note.isEmpty() == (taken && !c.noted) && ok;
        EXPECT_TRUE(right) << "shown \"" << text.toStdString() << "\", used "
                           << used.toString(u"dd.MM.yyyy HH:mm:ss").toStdString() << ", note \""
                           << played.note.toStdString() << "\", OK pressed " << played.okPressed;
    }
};

} // namespace

TEST_F(CorrectedFields, ADigitAfterABackspaceOrDeleteGoesInAmongTheDigitsLeftInEveryDateField) {
    for (const TUse &use : DateUses()) {
        auto &field = static_cast<QDateEdit &>(*use.field);
        QList<TDateCorrection> cases(std::begin(DaysAndMonths), std::end(DaysAndMonths));
        if (field.displayFormat().endsWith(QStringLiteral("yyyy")))
            cases.append(QList<TDateCorrection>(std::begin(FourDigitYears), std::end(FourDigitYears)));
        else
            cases.append(QList<TDateCorrection>(std::begin(TwoDigitYears), std::end(TwoDigitYears)));
        for (const TDateCorrection &c : cases) {
            SCOPED_TRACE(testing::Message() << Name(&field) << ": " << c.keys);
            ResetFields();
            field.setDate(ShownDate);
            const TPlayed played = Play(use, c.keys);
            Expect(use, played, c, c.date.isValid() ? QDateTime(c.date, QTime()) : QDateTime());
        }
    }
}

TEST_F(CorrectedFields, ADigitAfterABackspaceOrDeleteGoesInAmongTheDigitsLeftInEveryTimeField) {
    for (const TUse &use : TimeUses()) {
        auto &field = static_cast<QTimeEdit &>(*use.field);
        for (const TTimeCorrection &c : Times) {
            SCOPED_TRACE(testing::Message() << Name(&field) << ": " << c.keys);
            ResetFields();
            field.setTime(ShownTime);
            const TPlayed played = Play(use, c.keys);
            Expect(use, played, c, c.time.isValid() ? QDateTime(Today, c.time) : QDateTime());
        }
    }
}

// What the field shows when its window uses it (an Enter, a Tab, a click on
// OK) is what the window goes on with, or the field keeps the text and says
// why: digits typed after a corrected year stay in the year, a four-digit
// year typed into an emptied two-digit year is that year, a paste fills
// places from the caret or is refused whole, and a day left blank is no day.
TEST_F(CorrectedFields, ADateIsReadAsTheFieldShowsItWhenItsWindowUsesIt) {
    const struct {
        QDate start;
        const char *pasted; // the clipboard for "V" and "I"
        TDateCorrection c;
        const char *why; // of a refusal
    } cases[] = {
        {QDate(2026, 12, 16), "", {"E<09", {}, "16.12.209"}, "two or four digits"},
        {QDate(2026, 12, 16), "", {"E<<2010", QDate(2010, 12, 16)}, ""},
        {QDate(2026, 12, 16), "", {"E<<2012", QDate(2012, 12, 16)}, ""},
        {QDate(2026, 11, 10), "", {"E<026", QDate(2026, 11, 10)}, ""},
        {QDate(2026, 11, 10), "25", {"E<V", {}, "10.11.2 "}, "year has a blank place"},
        {QDate(2026, 11, 10), "25", {"E<I", {}, "10.11.2 "}, "year has a blank place"},
        {QDate(2026, 11, 10), "25", {"E<<V", QDate(2025, 11, 10)}, ""},
        {QDate(2026, 11, 10), "", {"E<<2025", QDate(2025, 11, 10)}, ""},
        {QDate(2026, 11, 10), "", {"E<<202", {}, "10.11.202"}, "two or four digits"},
        {QDate(2026, 11, 10), "", {"ELL2025", QDate(2025, 11, 10)}, ""},
        {QDate(2026, 12, 10), "", {"H>", {}, " 0.12.26"}, "day has a blank place"},
        {QDate(2026, 12, 10), "", {"00.12.26", {}, "00.12.26"}, "no day 00"},
    };
    for (const TUse &use : DateUses()) {
        if (use.field->displayFormat().endsWith(QStringLiteral("yyyy")))
            continue; // the event log's and the import's years have four places
        for (const TUseBy by : {TUseBy::Enter, TUseBy::Tab, TUseBy::Ok})
            for (const auto &c : cases) {
                SCOPED_TRACE(testing::Message() << Name(use.field) << ": " << c.c.keys << " over "
                                                << c.start.toString(u"dd.MM.yy").toStdString() << " then "
                                                << (by == TUseBy::Enter ? "Enter" : by == TUseBy::Tab ? "Tab" : "OK"));
                QGuiApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
                ResetFields();
                use.field->setDate(c.start);
                const TPlayed played = Play(use, c.c.keys, by);
                Expect(use, played, c.c, c.c.date.isValid() ? QDateTime(c.c.date, QTime()) : QDateTime());
                EXPECT_TRUE(played.note.contains(QString::fromLatin1(c.why))) << played.note.toStdString();
            }
    }
}
