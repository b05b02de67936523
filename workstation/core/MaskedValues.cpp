/*
 * Turns the text of a masked date or time field into a value or a reason for refusing it. Both
 * readers cut the text into three sections, convert each to a number, and only then check the day,
 * month or clock ranges, so a blank place is reported before such a number out of range. The first
 * check that fails decides the reason, which travels untranslated with its arguments beside an
 * empty value. Nothing is kept between calls.
 */
#include "workstation/core/MaskedValues.h"

#include <QCoreApplication>

namespace {

// Only ASCII digits count; any other character except a blank ends a section in Sections.
bool IsShownDigit(QChar key) {
    return key >= u'0' && key <= u'9';
}

// The three sections of a field's text; none when it has not three, the
// first two of two places.
QStringList Sections(const QString &text) {
    QStringList sections;
    qsizetype start = 0;
    // The loop runs one step past the last character so that the end of the text closes the last
    // section: "31.12." gives "31", "12" and an empty third.
    for (qsizetype at = 0; at <= text.size(); ++at)
        if (at == text.size() || !(IsShownDigit(text[at]) || text[at] == u' ')) {
            sections << text.mid(start, at - start);
            start = at + 1;
        }
    // The third section's length is left to the callers, since a year may have two or four places.
    if (sections.size() != 3 || sections[0].size() != 2 || sections[1].size() != 2)
        return {};
    return sections;
}

QString TwoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QChar(u'0'));
}

// Read() takes a null reason for success, so the reason given here must not be null. Only the
// pointer is kept, so the text must outlive the result, as a literal does.
template <class TValue> TMaskedValue<TValue> Refused(const char *reason, QStringList arguments = {}) {
    return {TValue(), reason, std::move(arguments)};
}

// True for an empty section too, so "31.12." takes the year shown.
bool WhollyBlank(const QString &section) {
    return section.count(u' ') == section.size();
}

// The number a section shows; -1 when a place of it is blank.
int Digits(const QString &section) {
    // A section holds only digits and blanks, so -1 cannot clash with a number typed.
    return section.isEmpty() || section.contains(u' ') ? -1 : section.toInt();
}

// The year a section shows, or why none; a section left wholly blank is
// the year shown.
TMaskedValue<int> Year(const QString &year, int shown, bool endLeft) {
    const int century = shown / 100 * 100;
    // Tested before the single blanks, which would otherwise refuse a wholly blank year as well.
    if (WhollyBlank(year))
        return {shown, nullptr, {}};
    if (year.contains(u' '))
        return year.size() == 4 ? Refused<int>(QT_TRANSLATE_NOOP(
                                      "TTypedEdit", "The year has a blank place: type all four of its digits."))
                                : Refused<int>(QT_TRANSLATE_NOOP("TTypedEdit", "The year has a blank place."));
    // With 2026 shown the century is 2000, so "26" gives 2026 and "99" gives 2099.
    if (year.size() == 2)
        return {century + year.toInt(), nullptr, {}};
    if (year.size() != 4)
        return Refused<int>(
            QT_TRANSLATE_NOOP("TTypedEdit", "A year is typed with two or four digits, such as 26 or 2026."));
    const int value = year.toInt();
    // With 2026 shown this takes 1900 to 2099.
    if (value >= century - 100 && value < century + 100)
        return {value, nullptr, {}};
    // Typing 31 over the first places of 2026 leaves "3126", which is out of range; the example
    // offered is then 2000 + 31 = 2031.
    if (endLeft)
        return Refused<int>(QT_TRANSLATE_NOOP("TTypedEdit", "The year reads %1: the digits typed took only its first "
                                                            "two places, the last two are the year's before. Type "
                                                            "all four digits, such as %2."),
                            {year, QString::number(century + year.left(2).toInt())});
    return Refused<int>(QT_TRANSLATE_NOOP("TTypedEdit", "No year before %1 or after %2 is taken here."),
                        {QString::number(century - 100), QString::number(century + 99)});
}

} // namespace

TMaskedValue<QDate> ReadMaskedDate(const QString &text, QDate shown, bool yearEndLeft, int yearPlaces) {
    const QStringList sections = Sections(text);
    if (sections.isEmpty())
        return yearPlaces == 4
                   ? Refused<QDate>(QT_TRANSLATE_NOOP("TTypedEdit", "The text is not a date such as 31.12.2026."))
                   : Refused<QDate>(QT_TRANSLATE_NOOP("TTypedEdit", "The text is not a date such as 31.12.26."));
    const int day = Digits(sections[0]);
    if (day < 0)
        return Refused<QDate>(QT_TRANSLATE_NOOP("TTypedEdit", "The day has a blank place."));
    const int month = Digits(sections[1]);
    if (month < 0)
        return Refused<QDate>(QT_TRANSLATE_NOOP("TTypedEdit", "The month has a blank place."));
    const TMaskedValue<int> year = Year(sections[2], shown.year(), yearEndLeft);
    // The year's reason and arguments move into a result of the date's type; its number is not
    // used.
    if (!year.Read())
        return Refused<QDate>(year.reason, year.arguments);
    const int value = year.value;
    if (day < 1 || day > 31)
        return Refused<QDate>(QT_TRANSLATE_NOOP("TTypedEdit", "There is no day %1: days run from 01 to 31."),
                              {TwoDigits(day)});
    if (month < 1 || month > 12)
        return Refused<QDate>(
            QT_TRANSLATE_NOOP("TTypedEdit", "There is no month %1: months run from 01 to 12."),
            {TwoDigits(month)});
    // Needs the month already checked, since an invalid date has no days to count. The year
    // decides February: 29.02.26 finds 28 days and is refused, 29.02.28 is taken.
    const int days = QDate(value, month, 1).daysInMonth();
    if (day > days)
        return Refused<QDate>(
            QT_TRANSLATE_NOOP("TTypedEdit", "Month %1 of %2 has %3 days: there is no day %4."),
            {TwoDigits(month), QString::number(value), QString::number(days), TwoDigits(day)});
    return {QDate(value, month, day), nullptr, {}};
}

TMaskedValue<QTime> ReadMaskedTime(const QString &text) {
    const QStringList sections = Sections(text);
    // Requiring two places here keeps an empty section from passing as blank seconds below.
    if (sections.isEmpty() || sections[2].size() != 2)
        return Refused<QTime>(QT_TRANSLATE_NOOP("TTypedEdit", "The text is not a time such as 23:59:59."));
    const int hours = Digits(sections[0]);
    if (hours < 0)
        return Refused<QTime>(QT_TRANSLATE_NOOP("TTypedEdit", "The hours have a blank place."));
    const int minutes = Digits(sections[1]);
    if (minutes < 0)
        return Refused<QTime>(QT_TRANSLATE_NOOP("TTypedEdit", "The minutes have a blank place."));
    // The blank test comes first because Digits gives -1 for blanks; a half-filled "5 " still gets
    // -1 and is refused.
    const int seconds = WhollyBlank(sections[2]) ? 0 : Digits(sections[2]);
    if (seconds < 0)
        return Refused<QTime>(QT_TRANSLATE_NOOP("TTypedEdit", "The seconds have a blank place."));
    if (hours > 23)
        return Refused<QTime>(
            QT_TRANSLATE_NOOP("TTypedEdit", "There is no hour %1: hours run from 00 to 23."),
            {TwoDigits(hours)});
    if (minutes > 59)
        return Refused<QTime>(
            QT_TRANSLATE_NOOP("TTypedEdit", "There is no minute %1: minutes run from 00 to 59."),
            {TwoDigits(minutes)});
    if (seconds > 59)
        return Refused<QTime>(
            QT_TRANSLATE_NOOP("TTypedEdit", "There is no second %1: seconds run from 00 to 59."),
            {TwoDigits(seconds)});
    return {QTime(hours, minutes, seconds), nullptr, {}};
}
