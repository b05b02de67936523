/*
 * Turns a provider's address pattern into the address of one tile, in a single pass from left to
 * right. Text put in for a variable is not scanned again, so a filled-in value cannot start
 * another variable.
 */
#include "platform/mapcontrol/TileUrlPattern.h"

#include <QStringList>
#include <QUrl>

namespace TileUrlPattern {

bool IsWebPattern(const QString &pattern) {
    return pattern.startsWith(QLatin1String("http://"), Qt::CaseInsensitive) ||
           pattern.startsWith(QLatin1String("https://"), Qt::CaseInsensitive);
}

QString Expand(const QString &pattern, int zoom, int x, int y, unsigned turn, const KeyLookup &keys) {
    QString url;
    url.reserve(pattern.size() + 16);
    qsizetype at = 0;
    while (at < pattern.size()) {
        const qsizetype open = pattern.indexOf(u'{', at);
        const qsizetype close = open < 0 ? -1 : pattern.indexOf(u'}', open);
        // Without a closing brace the rest is plain text and is copied as it stands.
        if (close < 0) {
            url += QStringView(pattern).mid(at);
            break;
        }
        url += QStringView(pattern).mid(at, open - at);
        const QString name = pattern.mid(open + 1, close - open - 1);
        at = close + 1;
        if (name == QLatin1String("zoom"))
            url += QString::number(zoom);
        else if (name == QLatin1String("x"))
            url += QString::number(x);
        else if (name == QLatin1String("y"))
            url += QString::number(y);
        else if (name.startsWith(QLatin1String("switch:"))) {
            // split gives at least one entry even for empty text, so the divisor is not zero. With
            // {switch:a,b,c}, turn 4 takes 4 % 3 = 1, which is b.
            const QStringList alternatives = name.mid(7).split(u',');
            url += alternatives[turn % unsigned(alternatives.size())];
        } else if (const std::optional<QString> key = keys ? keys(name) : std::nullopt)
            url += QString::fromLatin1(QUrl::toPercentEncoding(*key));
        else
            url += QStringView(pattern).mid(open, close - open + 1);
    }
    return url;
}

} // namespace TileUrlPattern
