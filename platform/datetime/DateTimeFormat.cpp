/*
 * Writes TDateTime values as text by a pattern and reads the fixed day.month.year form back.
 * FormatDateTime appends one text for each piece that SplitDateTimePattern returns, and DateToStr
 * and DateTimeToStr call it with the fixed formats. TryStrToDateTime uses a regular expression
 * instead of those formats, so a change to ShortDateFormat or LongTimeFormat needs a matching
 * change there.
 */
#include "platform/datetime/DateTimeFormat.h"

#include "platform/datetime/DateTimePattern.h"

#include <QCoreApplication>
#include <QRegularExpression>

namespace {

// The names are only marked for translation here and looked up at each use, so they follow the
// translator installed at that moment. January must stay first, since the month number less one is
// the index.
const char *const ShortMonthNames[] = {
    QT_TRANSLATE_NOOP("FormatDateTime", "Jan"), QT_TRANSLATE_NOOP("FormatDateTime", "Feb"),
    QT_TRANSLATE_NOOP("FormatDateTime", "Mar"), QT_TRANSLATE_NOOP("FormatDateTime", "Apr"),
    QT_TRANSLATE_NOOP("FormatDateTime", "May"), QT_TRANSLATE_NOOP("FormatDateTime", "Jun"),
    QT_TRANSLATE_NOOP("FormatDateTime", "Jul"), QT_TRANSLATE_NOOP("FormatDateTime", "Aug"),
    QT_TRANSLATE_NOOP("FormatDateTime", "Sep"), QT_TRANSLATE_NOOP("FormatDateTime", "Oct"),
    QT_TRANSLATE_NOOP("FormatDateTime", "Nov"), QT_TRANSLATE_NOOP("FormatDateTime", "Dec"),
};

const QChar DateSeparator = u'.';
const QChar TimeSeparator = u':';

// Pads with zeros but does not cut: 7 in width 2 gives "07", while a longer number is written in
// full.
QString Number(int value, int width) { return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0')); }

} // namespace

QString FormatDateTime(const QString &pattern, TDateTime value) {
    // Date and time are split from the value with the same rounding, so a time that rounds up to
    // midnight comes with the next day's date.
    const QDate date = DateOf(value);
    const QTime time = TimeOf(value);
    QString out;
    for (const TPatternPiece &piece : SplitDateTimePattern(pattern)) {
        if (piece.Kind == TPatternPiece::Literal) {
            out += piece.Text;
            continue;
        }
        if (piece.Kind == TPatternPiece::Character) {
            const QChar c = piece.Text[0];
            out += c == u'/' ? DateSeparator : c == u':' ? TimeSeparator : c;
            continue;
        }
        const int count = piece.Count;
        // Longer runs gain nothing: "ddd" writes the same two digits as "dd".
        const int width = count >= 2 ? 2 : 1;
        switch (piece.Letter.unicode()) {
        case 'd': out += Number(date.day(), width); break;
        case 'm':
            // An "m" that arrives here is a month; the splitter has already turned minutes into
            // "n".
            if (count >= 3)
                out += QCoreApplication::translate("FormatDateTime", ShortMonthNames[date.month() - 1]);
            else
                out += Number(date.month(), width);
            break;
        // For 2024, "y" and "yy" write 24, longer runs 2024.
        case 'y': out += count <= 2 ? Number(date.year() % 100, 2) : Number(date.year(), 4); break;
        case 'h': out += Number(time.hour(), width); break;
        case 'n': out += Number(time.minute(), width); break;
        case 's': out += Number(time.second(), width); break;
        case 'z': out += count >= 3 ? Number(time.msec(), 3) : QString::number(time.msec()); break;
        // Letters that are no field are copied as written, in their original case.
        default: out += piece.Text; break;
        }
    }
    return out;
}

QString ShortDateFormat() { return QStringLiteral("dd.mm.yyyy"); }

QString LongTimeFormat() { return QStringLiteral("hh:nn:ss"); }

QString DateToStr(TDateTime value) { return FormatDateTime(ShortDateFormat(), value); }

QString DateTimeToStr(TDateTime value) {
    // The test is on rounded milliseconds, so float noise around midnight does not bring out a
    // "00:00:00".
    if (TimeOf(value).msecsSinceStartOfDay() == 0)
        return DateToStr(value);
    return FormatDateTime(ShortDateFormat() + u' ' + LongTimeFormat(), value);
}

bool TryStrToDateTime(const QString &text, TDateTime *value) {
    // Date and time are both optional in the expression, so it matches blank text too; that is why
    // emptiness is tested separately below.
    static const QRegularExpression form(QStringLiteral(
        R"(^\s*(?:(\d{1,2})\.(\d{1,2})\.(\d{4}))?\s*(?:(\d{1,2}):(\d{1,2})(?::(\d{1,2}))?)?\s*$)"));
    const QRegularExpressionMatch match = form.match(text);
    if (!match.hasMatch() || text.trimmed().isEmpty())
        return false;
    TDateTime result = 0;
    if (match.hasCaptured(1)) {
        const QDate date(match.captured(3).toInt(), match.captured(2).toInt(), match.captured(1).toInt());
        // The expression checks digit counts only; 31.02.2024 is turned down here.
        if (!date.isValid())
            return false;
        result = EncodeDateTime(date);
    }
    // A time without a date is added to 0, so "06:00" gives 0.25.
    if (match.hasCaptured(4)) {
        const QTime time(match.captured(4).toInt(), match.captured(5).toInt(),
                         match.hasCaptured(6) ? match.captured(6).toInt() : 0);
        if (!time.isValid())
            return false;
        // Before the epoch the time of day counts forward from that day's midnight.
        const TDateTime timeOfDay = EncodeTime(time.hour(), time.minute(), time.second());
        result = result < 0 ? result - timeOfDay : result + timeOfDay;
    }
    *value = result;
    return true;
}
