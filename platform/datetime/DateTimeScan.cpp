#include "platform/datetime/DateTimeScan.h"

#include <QDate>
#include <QTime>

namespace {

// Up to `width` digits (at least one) from `at` on; -1 when there is none.
int ReadDigits(const QString &text, qsizetype &at, int width) {
    int value = 0, read = 0;
    while (read < width && at < text.size() && text[at].isDigit()) {
        value = value * 10 + text[at].digitValue();
        ++at;
        ++read;
    }
    return read == 0 ? -1 : value;
}

int FullYear(int twoDigits) {
    const int today = QDate::currentDate().year();
    int year = today - today % 100 + twoDigits;
    if (year > today + 50)
        year -= 100;
    else if (year <= today - 50)
        year += 100;
    return year;
}

} // namespace

bool TryStrToDateTimeAs(const QString &pattern, const QString &text, TDateTime *value) {
    int day = 1, month = 1, year = -1, hour = 0, minute = 0, second = 0;
    bool hasDate = false;
    qsizetype at = 0;
    QChar lastLetter;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (c == u'"' || c == u'\'') {
            const qsizetype end = pattern.indexOf(c, i + 1);
            const qsizetype stop = end < 0 ? pattern.size() : end;
            const QString literal = pattern.mid(i + 1, stop - i - 1);
            if (text.mid(at, literal.size()) != literal)
                return false;
            at += literal.size();
            i = stop + 1;
            continue;
        }
        if (!c.isLetter()) {
            const QChar expected = c == u'/' ? u'.' : c;
            if (at >= text.size() || text[at] != expected)
                return false;
            ++at;
            ++i;
            continue;
        }
        QChar letter = c.toLower();
        qsizetype count = 1;
        while (i + count < pattern.size() && pattern[i + count].toLower() == letter)
            ++count;
        if (letter == u'm' && lastLetter == u'h' && count <= 2)
            letter = u'n';
        lastLetter = letter;
        i += count;
        const int read = ReadDigits(text, at, letter == u'y' && count > 2 ? 4 : 2);
        if (read < 0 || count > 4 || (letter == u'm' && count > 2))
            return false;
        switch (letter.unicode()) {
        case 'd': day = read, hasDate = true; break;
        case 'm': month = read, hasDate = true; break;
        case 'y': year = count > 2 ? read : FullYear(read), hasDate = true; break;
        case 'h': hour = read; break;
        case 'n': minute = read; break;
        case 's': second = read; break;
        default: return false;
        }
    }
    if (at != text.size())
        return false;
    const QDate date = hasDate ? QDate(year < 0 ? QDate::currentDate().year() : year, month, day) : DateTimeEpoch();
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return false;
    *value = EncodeDateTime(date, time);
    return true;
}
