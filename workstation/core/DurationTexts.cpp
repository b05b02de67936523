#include "workstation/core/DurationTexts.h"

#include "platform/datetime/DateTime.h"

#include <QCoreApplication>

namespace {

QString Tr(const char *text) {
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
    return days != 0 ? QString::number(days) + u' ' + Tr("d.") + u' ' : QString();
}

} // namespace

QString DurationToText(double days) {
    const DaysAndTime parts = Split(days);
    const QTime &t = parts.time;
    QString text = DaysPart(parts.days);
    if (t.hour() != 0)
        text += TwoDigits(t.hour()) + Tr(" h. ") + TwoDigits(t.minute()) + Tr(" min. ");
    else if (t.minute() != 0)
        text += TwoDigits(t.minute()) + Tr(" min. ") + TwoDigits(t.second()) + Tr(" sec.");
    else
        text += TwoDigits(t.second()) + Tr(" sec.");
    return text;
}

QString AgoText(double days) {
    const DaysAndTime parts = Split(days);
    const QTime &t = parts.time;
    QString text = DaysPart(parts.days);
    if (t.hour() != 0)
        text += QString::number(t.hour()) + Tr(" h. ") + QString::number(t.minute()) + Tr(" min. ");
    else if (t.minute() != 0)
        text += QString::number(t.minute()) + Tr(" min. ");
    return text.isEmpty() ? QString() : QStringLiteral(" (") + text + Tr("ago)");
}
