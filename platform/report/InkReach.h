#pragma once

#include <QFontMetricsF>
#include <QHash>
#include <QRectF>
#include <QString>

// How far the ink of a line of text can reach from where it is drawn, from
// the bounding boxes of the characters of its font seen so far, so that a
// line whose ink stays well inside its view is drawn without a clip. Each
// clip costs a PDF its graphics state again, several times the text itself.
class TInkReach {
public:
    // The box the ink of `line`, `width` wide, stays within when drawn at
    // `baseline`; null when it cannot be told (marks placed by the shaper).
    QRectF Bounds(const QFontMetricsF &metrics, const QString &line, QPointF baseline, double width);

private:
    // Beyond the pen's path: left of the first origin, right of the last
    // advance, above and below the baseline.
    struct TReach {
        double Left = 0, Right = 0, Top = 0, Bottom = 0;
        QHash<char16_t, bool> Seen;
    };
    TReach &ReachOf(const QFontMetricsF &metrics);

    QHash<const QFontMetricsF *, TReach> reaches_;
};
