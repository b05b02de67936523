/*
 * Rewrites ":NAME" markers as "?" and lists their names in the order of the question marks. One
 * pass copies the text piece by piece, taking quoted text and comments whole so that a colon
 * inside them is not read as a marker.
 */
#include "platform/db/NamedParams.h"

namespace {

bool IsNameStart(QChar c) { return c.isLetter() || c == u'_'; }
bool IsNameChar(QChar c) { return c.isLetterOrNumber() || c == u'_' || c == u'$'; }

// Index just past the quoted text that starts at `from` with `quote`; a
// doubled quote inside stays part of the text.
qsizetype SkipQuoted(const QString &s, qsizetype from, QChar quote) {
    qsizetype i = from + 1;
    while (i < s.size()) {
        if (s[i] == quote) {
            if (i + 1 < s.size() && s[i + 1] == quote)
                i += 2;
            else
                return i + 1;
        } else {
            ++i;
        }
    }
    // An unclosed quote runs to the end of the text.
    return i;
}

qsizetype SkipComment(const QString &s, qsizetype from) {
    // The caller has already checked that a second character exists.
    if (s[from + 1] == u'-') {
        // The newline is left for the main loop to copy.
        const qsizetype end = s.indexOf(u'\n', from);
        return end < 0 ? s.size() : end;
    }
    const qsizetype end = s.indexOf(QStringLiteral("*/"), from + 2);
    return end < 0 ? s.size() : end + 2;
}

QString WithoutTrailingSemicolon(const QString &sql) {
    QString text = sql;
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    // Removes one semicolon at most, and only at the very end.
    if (text.endsWith(u';'))
        text.chop(1);
    return text;
}

} // namespace

PositionalSql RewriteNamedParams(const QString &sql) {
    PositionalSql result;
    const QString s = WithoutTrailingSemicolon(sql);
    qsizetype i = 0;
    while (i < s.size()) {
        const QChar c = s[i];
        qsizetype next = i + 1;
        if (c == u'\'' || c == u'"') {
            next = SkipQuoted(s, i, c);
        } else if ((c == u'-' || c == u'/') && i + 1 < s.size() &&
                   s[i + 1] == (c == u'-' ? u'-' : u'*')) {
            next = SkipComment(s, i);
        } else if (c == u':' && i + 1 < s.size() && IsNameStart(s[i + 1])) {
            // A colon before a digit, as in "1:2", does not get here and is copied as it is.
            next = i + 2;
            while (next < s.size() && IsNameChar(s[next]))
                ++next;
            // A repeated name is listed each time: "A = :id or B = :ID" gives ID twice, matching
            // two question marks.
            result.Names.append(s.mid(i + 1, next - i - 1).toUpper());
            result.Sql.append(u'?');
            i = next;
            continue;
        }
        result.Sql.append(s.mid(i, next - i));
        i = next;
    }
    return result;
}
