/*
 * Turns durations, given as days with the time of day as the fraction, into display texts. Most
 * functions take the value apart with Split and differ in which zero parts they leave out and
 * whether days are folded into hours; the two clock texts count rounded milliseconds instead.
 * Nothing is kept between calls.
 */
#include "workstation/core/DurationTexts.h"

#include "platform/datetime/DateTime.h"

#include <QCoreApplication>

namespace {

// A free function has no class to name the translation context, so it is fixed here.
QString tr(const char *text) {
    return QCoreApplication::translate("DurationTexts", text);
}

// Whole days and the time of day left over, rounded to the millisecond as
// time values always are.
struct DaysAndTime {
    qint64 days;
    QTime time;
};

// Day 0 is the epoch, so 1.5 gives 1 day and 12:00.
DaysAndTime Split(double days) {
    return {DateTimeEpoch().daysTo(DateOf(days)), TimeOf(days)};
}

QString TwoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

// Ends in a space so that the next part can follow directly.
QString DaysPart(qint64 days) {
    return days != 0 ? QString::number(days) + u' ' + tr("d.") + u' ' : QString();
}

} // namespace

namespace {

// Days, then hours and minutes or minutes and seconds; the seconds alone
// below one minute unless minutesAlways.
QString DaysHoursMinutes(double days, bool minutesAlways) {
    // 1.5 days gives "1 d. 12 h. 00 min. ", without seconds. 45 seconds give "45 sec.", or "00
    // min. 45 sec." with minutesAlways.
    const DaysAndTime parts = Split(days);
    const QTime &t = parts.time;
    QString text = DaysPart(parts.days);
    if (t.hour() != 0)
        text += TwoDigits(t.hour()) + tr(" h. ") + TwoDigits(t.minute()) + tr(" min. ");
    else if (t.minute() != 0 || minutesAlways)
        text += TwoDigits(t.minute()) + tr(" min. ") + TwoDigits(t.second()) + tr(" sec.");
    else
        text += TwoDigits(t.second()) + tr(" sec.");
    return text;
}

} // namespace

QString StateDurationText(double days) {
    const DaysAndTime parts = Split(days);
    const QTime &t = parts.time;
    QString text;
    if (parts.days != 0)
        text += QString::number(parts.days) + tr(" days ");
    if (t.hour() != 0)
        text += QString::number(t.hour()) + tr(" h. ");
    // Zero minutes are kept after hours: "1 h. 0 min. 5 sec.".
    if (t.minute() != 0 || t.hour() != 0)
        text += QString::number(t.minute()) + tr(" min. ");
    return text + QString::number(t.second()) + tr(" sec.");
}

QString DurationToText(double days) {
    return DaysHoursMinutes(days, false);
}

QString DayDurationText(double days) {
    return DaysHoursMinutes(days, true);
}

QString ClockText(double days) {
    // Compared in whole milliseconds, so a tiny floating-point error still counts as a full day,
    // which would otherwise read "24:00:00".
    if (qRound64(days * MSecsPerDay) == qint64(MSecsPerDay))
        return QStringLiteral("23:59:59");
    return HoursClockText(days);
}

// Hours run past 24: 1.5 days gives "36:00:00". Part seconds are dropped.
QString HoursClockText(double days) {
    const qint64 seconds = qRound64(days * MSecsPerDay) / 1000;
    return TwoDigits(int(seconds / 3600)) + u':' + TwoDigits(int(seconds / 60 % 60)) + u':' +
           TwoDigits(int(seconds % 60));
}

QString FormatDuration(double days) {
    // The sign is taken off first, so -0.5 gives "-12:00:00".
    if (days < 0)
        return u'-' + FormatDuration(-days);
    const DaysAndTime parts = Split(days);
    return DaysPart(parts.days) + parts.time.toString(QStringLiteral("hh:mm:ss"));
}

QString DurationText(double days) {
    const DaysAndTime parts = Split(days);
    const QTime &t = parts.time;
    // 1.5 days becomes 36 hours.
    const qint64 hours = parts.days * 24 + t.hour();
    QString text = hours != 0 ? QString::number(hours) + tr(" h. ") : QString();
    return text + TwoDigits(t.minute()) + tr(" min. ") + TwoDigits(t.second()) + tr(" sec.");
}

// Minutes are not padded: 26 hours 5 minutes gives "26\5".
QString FormatHoursMinutes(double days) {
    const DaysAndTime parts = Split(days);
    return QString::number(parts.days * 24 + parts.time.hour()) + u'\\' + QString::number(parts.time.minute());
}

QString AgoText(double days) {
    const DaysAndTime parts = Split(days);
    const QTime &t = parts.time;
    QString text = DaysPart(parts.days);
    if (t.hour() != 0)
        text += QString::number(t.hour()) + tr(" h. ") + QString::number(t.minute()) + tr(" min. ");
    else if (t.minute() != 0)
        text += QString::number(t.minute()) + tr(" min. ");
    // Under a minute nothing is shown; exactly one day gives " (1 d. ago)".
    return text.isEmpty() ? QString() : QStringLiteral(" (") + text + tr("ago)");
}
