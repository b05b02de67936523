/*
 * Keeps, for each metrics object, the farthest overhang of the characters met so far and widens a
 * line's box by it. The reach only grows, so a box may be larger than its line needs. Entries are
 * found by address, so a metrics object must stay alive and unchanged while this instance is used.
 */
#include "platform/report/InkReach.h"

#include <algorithm>

TInkReach::TReach &TInkReach::ReachOf(const QFontMetricsF &metrics) {
    const auto known = reaches_.find(&metrics);
    if (known != reaches_.end())
        return *known;
    TReach &reach = reaches_[&metrics];
    reach.Top = -metrics.ascent();
    reach.Bottom = metrics.descent();
    if (metrics.underlinePos() > 0)
        reach.Bottom = std::max(reach.Bottom, metrics.underlinePos() + metrics.lineWidth());
    return reach;
}

// Without kerning each character's origin lies between the line's start and
// its end less the character's advance, so the characters' own overhangs
// bound the line's.
QRectF TInkReach::Bounds(const QFontMetricsF &metrics, const QString &line, QPointF baseline, double width) {
    TReach &reach = ReachOf(metrics);
    for (const QChar c : line) {
        if (c.isMark() || c.isSurrogate())
            return {};
        // A new entry starts false, so each character is measured once per font.
        bool &seen = reach.Seen[c.unicode()];
        if (seen)
            continue;
        seen = true;
        const QRectF ink = metrics.boundingRect(c);
        if (ink.isEmpty())
            continue;
        // Ink from -1 to 7.5 with an advance of 6 gives Left 1 and Right 1.5.
        reach.Left = std::max(reach.Left, -ink.left());
        reach.Right = std::max(reach.Right, ink.right() - metrics.horizontalAdvance(c));
        reach.Top = std::min(reach.Top, ink.top());
        reach.Bottom = std::max(reach.Bottom, ink.bottom());
    }
    return QRectF(QPointF(baseline.x() - reach.Left, baseline.y() + reach.Top),
                  QPointF(baseline.x() + width + reach.Right, baseline.y() + reach.Bottom));
}
