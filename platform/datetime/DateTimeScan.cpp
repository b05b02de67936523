/*
 * Reads a text by walking the pattern's pieces with one cursor, `at`, which each matching piece
 * moves on. Fields only collect numbers; QDate and QTime check them together at the end, so the
 * order of fields in the pattern does not matter for validity.
 */
#include "platform/datetime/DateTimeScan.h"

#include "platform/datetime/DateTimePattern.h"

#include <QDate>
#include <QTime>

namespace {

// Up to `width` digits (at least one) from `at` on; -1 when there is none.
int ReadDigits(const QString &text, qsizetype &at, int width) {
    int value = 0, read = 0;
    // Takes as many digits as the width allows: under "hhnn" the text "0930" reads as 9 and 30,
    // but "930" as 93 and 0, which fails as a time.
    while (read < width && at < text.size() && text[at].isDigit()) {
        value = value * 10 + text[at].digitValue();
        ++at;
        ++read;
    }
    return read == 0 ? -1 : value;
}

// The result lies from 49 years before this year to 50 after it. If today is in 2024, 74 gives
// 2074 and 75 gives 1975.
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
    // These stand in for fields the pattern lacks; a year of -1 means the current one.
    int day = 1, month = 1, year = -1, hour = 0, minute = 0, second = 0;
    bool hasDate = false;
    qsizetype at = 0;
    for (const TPatternPiece &piece : SplitDateTimePattern(pattern)) {
        if (piece.Kind == TPatternPiece::Literal) {
            if (text.mid(at, piece.Text.size()) != piece.Text)
                return false;
            at += piece.Text.size();
            continue;
        }
        if (piece.Kind == TPatternPiece::Character) {
            // FormatDateTime writes "/" as a point, so a point is expected here.
            const QChar expected = piece.Text[0] == u'/' ? u'.' : piece.Text[0];
            if (at >= text.size() || text[at] != expected)
                return false;
            ++at;
            continue;
        }
        const QChar letter = piece.Letter;
        const int count = piece.Count;
        const int read = ReadDigits(text, at, letter == u'y' && count > 2 ? 4 : 2);
        // Month names are not read, so a pattern with "mmm" fails whatever the text.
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
    // A pattern with only time fields lands on the epoch day, which makes the value the bare
    // fraction of a day.
    const QDate date = hasDate ? QDate(year < 0 ? QDate::currentDate().year() : year, month, day) : DateTimeEpoch();
    const QTime time(hour, minute, second);
    if (!date.isValid() || !time.isValid())
        return false;
    *value = EncodeDateTime(date, time);
    return true;
}
