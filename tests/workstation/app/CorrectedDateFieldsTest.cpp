// A digit typed after a Backspace or Delete goes in among the digits the
// section still shows, as in any text, in every date and time field of the
// program: the date or time the window then goes on with is the one the
// field reads, or the field refuses it in sight.

#include "tests/workstation/app/DateFieldsFixture.h"

#include "tests/support/QtPrinters.h"

#include <QPushButton>
#include <QSignalSpy>

#include <functional>

namespace {

// Keys from a click at the start of the field, named as `Keyboard::PressNamed`
// names them ("H" Home, "E" End, "l" and "r" the arrows, "L" Shift+Left, "<"
// Backspace, ">" Delete, "T" Tab), "Y" a click at the end, then digits.
// Each case leaves the field reading what it gives, or refused (no value).
struct TDateCorrection {
    const char *keys;
    QDate date;
};
struct TTimeCorrection {
    const char *keys;
    QTime time;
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
    // A section shortened and left by the caret (End, a click, a Tab) reads
    // as it shows, or as before when it shows no value.
    {"Hrrrr<E25", QDate(2025, 1, 10)}, {"Hrr<E<5", QDate(2025, 11, 1)},  {"Hrrrr<T25", QDate(2025, 1, 10)},
    {"Hr<Y25", QDate(2025, 11, 10)},
    // Digits that make no day or month with those left, or no date: refused.
    {"H>4", {}},                       {"Hrrrrr<3", {}},                  {"Hrrr>2", {}},
    {"H>>31", {}},                     {"Hrrr>>13", {}},
};

const TDateCorrection TwoDigitYears[] = {
    {"E<5", QDate(2025, 11, 10)},   {"El<1", QDate(2016, 11, 10)},   {"Hrrrrrr>1", QDate(2016, 11, 10)},
    {"El>4", QDate(2024, 11, 10)},  {"E<<19", QDate(2019, 11, 10)},  {"Hrrrrrr>>23", QDate(2023, 11, 10)},
    {"El<>21", QDate(2021, 11, 10)}, {"EL5", QDate(2025, 11, 10)}, {"E<57", {}}, // a key past the last section
};

const TDateCorrection FourDigitYears[] = {
    {"E<5", QDate(2025, 11, 10)},      {"El<1", QDate(2016, 11, 10)},     {"Ell<0", QDate(2026, 11, 10)},
    {"Elll<2", QDate(2026, 11, 10)},   {"Hrrrrrr>2", QDate(2026, 11, 10)}, {"El>4", QDate(2024, 11, 10)},
    {"E<<25", QDate(2025, 11, 10)},    {"Hrrrrrr>>20", QDate(2026, 11, 10)}, {"Ell<<20", QDate(2026, 11, 10)},
    {"Elll>0", QDate(2026, 11, 10)},   {"Ell>1", QDate(2016, 11, 10)},    {"EL5", QDate(2025, 11, 10)},
    {"Elll<1", {}}, // 1026: no year of the field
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
    // Digits that make no hour, minute or second with those left: refused.
    {"H>4", {}},                     {"Hrrr>7", {}},                    {"El<7", {}},
    {"Hrr<<24", {}},
    // Hours shortened and left by the caret read as they show.
    {"Hr<E30", QTime(2, 34, 30)},    {"H>>E30", QTime(0, 34, 30)},
};

class CorrectedFields : public DateFieldsFixture {
protected:
    // A field, the OK its Enter presses (none in the event log), and the
    // date and time its window goes on with.
    struct TUse {
        QDateTimeEdit *field;
        QPushButton *ok;
        std::function<TDateTime()> used;
    };

    QList<TUse> DateUses() {
        const auto pathFrom = [this] { return path.GetFrom(); };
        const auto pathTo = [this] { return path.GetTo(); };
        const auto summaryFrom = [this] { return summary.GetTimeFrom(); };
        const auto summaryTo = [this] { return summary.GetTimeTo(); };
        return {{path.DateFrom1, path.Button1, pathFrom},
                {path.DateTo1, path.Button1, pathTo},
                {path.DateFrom1d, path.Button1, pathFrom},
                {summary.DateFrom1, summary.Button1, summaryFrom},
                {summary.DateTo1, summary.Button1, summaryTo},
                {summary.DateFrom1d, summary.Button1, summaryFrom},
                {shifts.FromDatePicker, shifts.Button1, [this] { return shifts.GetTimeFrom(); }},
                {log.DateTimePicker1, nullptr, [this] { return EncodeDateTime(log.DateTimePicker1->date()); }},
                {import.DateFrom, import.Button1, [this] { return import.PeriodFrom(); }},
                {import.DateTo, import.Button1, [this] { return import.PeriodTo(); }}};
    }

    QList<TUse> TimeUses() {
        const auto pathFrom = [this] { return path.GetFrom(); };
        const auto pathTo = [this] { return path.GetTo(); };
        const auto summaryFrom = [this] { return summary.GetTimeFrom(); };
        const auto summaryTo = [this] { return summary.GetTimeTo(); };
        return {{path.TimeFrom1, path.Button1, pathFrom},       {path.TimeTo1, path.Button1, pathTo},
                {path.TimeFrom2, path.Button1, pathFrom},       {path.TimeTo2, path.Button1, pathTo},
                {summary.TimeFrom1, summary.Button1, summaryFrom}, {summary.TimeTo1, summary.Button1, summaryTo},
                {summary.TimeFrom2, summary.Button1, summaryFrom}, {summary.TimeTo2, summary.Button1, summaryTo}};
    }

    // The keys of a case played into the field shown in its window, then an
    // Enter: what the window went on with before, what the field said before
    // and after the Enter, and whether the Enter reached OK.
    struct TPlayed {
        TDateTime usedBefore;
        QString note;
        int okPressed;
    };
    static TPlayed Play(const TUse &use, const char *keys) {
        const TDateTime usedBefore = use.used();
        ShowWindowOf(*use.field);
        Keyboard::Click(Line(*use.field), 0);
        EXPECT_TRUE(use.field->hasFocus());
        for (const char *key = keys; *key != 0; ++key) {
            if (*key == 'Y')
                Keyboard::Click(Line(*use.field), int(Line(*use.field).text().size()));
            else if (!Keyboard::PressNamed(*key))
                Keyboard::Type(QString(QChar::fromLatin1(*key)));
        }
        TPlayed played{usedBefore, Note(*use.field), 0};
        std::unique_ptr<QSignalSpy> pressed(use.ok ? new QSignalSpy(use.ok, &QPushButton::clicked) : nullptr);
        Keyboard::Press(Qt::Key_Return);
        played.note += Note(*use.field);
        played.okPressed = pressed ? int(pressed->count()) : 0;
        return played;
    }

    // The field reads what its window goes on with, or it said why not and
    // kept what it showed, the window going on with what it did before, and
    // its OK waits for the next Enter.
    static void Expect(const TUse &use, const TPlayed &played, const QDateTime &expected, const QDateTime &shown) {
        const QDateTime reads = expected.isValid() ? expected : shown;
        const QDateTime goesOn = expected.isValid() ? expected : ToQDateTime(played.usedBefore);
        const QDateTime used = ToQDateTime(use.used());
        EXPECT_EQ(Line(*use.field).text(), reads.toString(use.field->displayFormat()));
        if (qobject_cast<QDateEdit *>(use.field)) {
            EXPECT_EQ(use.field->date(), reads.date());
            EXPECT_EQ(used.date(), goesOn.date());
        } else {
            EXPECT_EQ(use.field->time(), reads.time());
            EXPECT_EQ(used.time(), goesOn.time());
        }
        EXPECT_EQ(played.note.isEmpty(), expected.isValid()) << played.note.toStdString();
        if (use.ok)
            EXPECT_EQ(played.okPressed, expected.isValid() ? 1 : 0);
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
            field.setDate(ShownDate);
            const TPlayed played = Play(use, c.keys);
            Expect(use, played, c.date.isValid() ? QDateTime(c.date, QTime()) : QDateTime(),
                   QDateTime(ShownDate, QTime()));
        }
    }
}

TEST_F(CorrectedFields, ADigitAfterABackspaceOrDeleteGoesInAmongTheDigitsLeftInEveryTimeField) {
    for (const TUse &use : TimeUses()) {
        auto &field = static_cast<QTimeEdit &>(*use.field);
        for (const TTimeCorrection &c : Times) {
            SCOPED_TRACE(testing::Message() << Name(&field) << ": " << c.keys);
            field.setTime(ShownTime);
            const TPlayed played = Play(use, c.keys);
            Expect(use, played, c.time.isValid() ? QDateTime(Today, c.time) : QDateTime(), QDateTime(Today, ShownTime));
        }
    }
}
