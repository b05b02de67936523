/*
 * Cuts a pattern into pieces in one pass from left to right, remembering the last field letter to
 * tell minutes from months.
 */
#include "platform/datetime/DateTimePattern.h"

std::vector<TPatternPiece> SplitDateTimePattern(const QString &pattern) {
    std::vector<TPatternPiece> pieces;
    QChar lastLetter;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern[i];
        if (c == u'"' || c == u'\'') {
            const qsizetype end = pattern.indexOf(c, i + 1);
            // A quote that is not closed takes the rest of the pattern as literal text.
            const qsizetype stop = end < 0 ? pattern.size() : end;
            pieces.push_back({TPatternPiece::Literal, pattern.mid(i + 1, stop - i - 1), {}, 0});
            i = stop + 1;
            continue;
        }
        if (!c.isLetter()) {
            pieces.push_back({TPatternPiece::Character, QString(c), {}, 1});
            ++i;
            continue;
        }
        QChar letter = c.toLower();
        qsizetype count = 1;
        while (i + count < pattern.size() && pattern[i + count].toLower() == letter)
            ++count;
        // Minutes share "m" with months: right after an hour it means minutes.
        if (letter == u'm' && lastLetter == u'h' && count <= 2)
            letter = u'n';
        // Literals and characters leave this alone, so "hh:mm" still sees the hour before its
        // "mm". A second "mm" after that follows "n" and is a month again.
        lastLetter = letter;
        pieces.push_back({TPatternPiece::Field, pattern.mid(i, count), letter, int(count)});
        i += count;
    }
    return pieces;
}
