#include "workstation/core/DurationTexts.h"

#include "platform/datetime/DateTime.h"

#include <QCoreApplication>

namespace {

QString tr(const char *text) {
    return QCoreApplication::translate("DurationTexts", text);
}

// Whole days and the time of day left over, rounded to the millisecond as
// time values always are.
struct DaysAndTime {
    qint64 days;
    QTime time;
};

DaysAndTime Split(double days) {
    return {DateTimeEpoch().daysTo(DateOf(days)), TimeOf(days)};
}

QString TwoDigits(int value) {
    return QStringLiteral("%1").arg(value, 2, 10, QLatin1Char('0'));
}

QString DaysPart(qint64 days) {
    return days != 0 ? QString::number(days) + u' ' + tr("d.") + u' ' : QString();
}

} // namespace

QString DurationToText(double days) {
    const DaysAndTime parts = Split(days);
    const QTime &t = parts.time;
    QString text = DaysPart(parts.days);
    if (t.hour() != 0)
        text += TwoDigits(t.hour()) + tr(" h. ") + TwoDigits(t.minute()) + tr(" min. ");
    else if (t.minute() != 0)
        text += TwoDigits(t.minute()) + tr(" min. ") + TwoDigits(t.second()) + tr(" sec.");
    else
        text += TwoDigits(t.second()) + tr(" sec.");
    return text;
}

QString DurationText(double days) {
    const DaysAndTime parts = Split(days);
    const QTime &t = parts.time;
    const qint64 hours = parts.days * 24 + t.hour();
    QString text = hours != 0 ? QString::number(hours) + tr(" h. ") : QString();
    return text + TwoDigits(t.minute()) + tr(" min. ") + TwoDigits(t.second()) + tr(" sec.");
}

QString AgoText(double days) {
    const DaysAndTime parts = Split(days);
    const QTime &t = parts.time;
    QString text = DaysPart(parts.days);
    if (t.hour() != 0)
        text += QString::number(t.hour()) + tr(" h. ") + QString::number(t.minute()) + tr(" min. ");
    else if (t.minute() != 0)
        text += QString::number(t.minute()) + tr(" min. ");
    return text.isEmpty() ? QString() : QStringLiteral(" (") + text + tr("ago)");
}
