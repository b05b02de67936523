/*
 * Finds bracketed references in memo text and takes their names apart. One walk hands each
 * outermost name to a callback: expansion puts the resolved value in its place, while listing
 * collects the names and discards the text. The other functions test a single name, already
 * without its brackets, for one form and give back its parts.
 */
#include "platform/report/ReportExpression.h"

#include <QRegularExpression>

namespace {

// The "]" that closes the "[" at open; -1 when it is not closed.
qsizetype MatchingClose(const QString &text, qsizetype open) {
    int depth = 0;
    // In "[SUM([RUN])]" the depth goes 1, 2, 1, 0, so the bracket at index 11 is the answer, not
    // the inner one at 9.
    for (qsizetype i = open; i < text.size(); ++i) {
        if (text[i] == u'[')
            ++depth;
        else if (text[i] == u']' && --depth == 0)
            return i;
    }
    return -1;
}

// Calls found(name) for each reference and gives back the text between them.
template <class Found>
QString Walk(const QString &text, const Found &found) {
    QString rest;
    qsizetype at = 0;
    while (at < text.size()) {
        const qsizetype open = text.indexOf('[', at);
        const qsizetype close = open < 0 ? -1 : MatchingClose(text, open);
        // An unclosed bracket ends the walk, and the text after the last handled reference stays
        // unchanged.
        if (close < 0) {
            rest += QStringView(text).mid(at);
            break;
        }
        rest += QStringView(text).mid(at, open - at);
        rest += found(text.mid(open + 1, close - open - 1).trimmed());
        // Going on behind the closing bracket keeps brackets inside a value from being expanded.
        at = close + 1;
    }
    return rest;
}

} // namespace

namespace ReportExpression {

QString Expand(const QString &text, const QString &displayFormat, const TResolver &resolve, QChar decimalSeparator) {
    return Walk(text, [&](const QString &name) { return resolve(name).Format(displayFormat, decimalSeparator); });
}

QStringList References(const QString &text) {
    QStringList names;
    Walk(text, [&names](const QString &name) {
        names << name;
        return QString();
    });
    return names;
}

bool SumArgument(const QString &name, QString *argument) {
    // The greedy match runs to the last parenthesis, so SUM(F(X)) gives F(X).
    static const QRegularExpression sum(QStringLiteral("^SUM\\s*\\((.*)\\)$"),
                                        QRegularExpression::CaseInsensitiveOption);
    const QRegularExpressionMatch match = sum.match(name);
    if (!match.hasMatch() || match.captured(1).trimmed().isEmpty())
        return false;
    *argument = match.captured(1).trimmed();
    return true;
}

bool FunctionCall(const QString &name, QString *function, QString *arguments) {
    static const QRegularExpression call(QStringLiteral("^([A-Za-z_][A-Za-z0-9_]*)\\s*\\((.*)\\)$"),
                                         QRegularExpression::DotMatchesEverythingOption);
    const QRegularExpressionMatch match = call.match(name);
    if (!match.hasMatch())
        return false;
    *function = match.captured(1);
    *arguments = match.captured(2).trimmed();
    return true;
}

bool SplitFieldReference(const QString &name, QString *dataset, QString *field) {
    const qsizetype dot = name.indexOf(QLatin1String(".\""));
    // The length test keeps one quote from both opening and closing the field. D."F" has size 5
    // and its dot at 1, which leaves 5 - 1 - 3 = 1 character for the field.
    if (dot <= 0 || !name.endsWith('"') || name.size() < dot + 3)
        return false;
    *dataset = name.left(dot).trimmed();
    *field = name.mid(dot + 2, name.size() - dot - 3);
    return !field->isEmpty();
}

} // namespace ReportExpression
