/*
 * Lays out and paints a tilted pie with a legend at its right. LegendLayout comes first, since the
 * pie gets only the width the legend leaves; TopFace then fits the ellipse and its rim into that
 * rest, and Spans turns the values into angles. Paint works these out anew on each call and keeps
 * no state, so the public layout queries agree with the picture for the same area and slices.
 */
#include "platform/chart/ChartPie.h"

#include "platform/fonts/FontFaces.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

// These lengths are in the picture's own pixels, before the painter's scaling.
constexpr double Margin = 4;
constexpr double LegendGap = 10;
constexpr double KeySide = 8;
constexpr double KeyGap = 5;
// The top face's height and the rim's depth, as parts of the pie's width.
constexpr double Tilt = 0.6;
// Comes to 0.21 of the pie's width.
constexpr double Depth = 0.35 * Tilt;
// The legend never takes more than this part of the width.
constexpr double LegendShare = 0.7;
// Two degrees, so a full turn is drawn as about 180 straight pieces.
constexpr double ArcStep = std::numbers::pi / 90;

// Sized in pixels, not points, so the measured text widths fit the layout's own units.
QFont LegendFont() {
    QFont font = FontFaces::Font(QStringLiteral("Arial"));
    font.setPixelSize(11);
    font.setBold(true);
    return font;
}

// Negative, infinite and NaN values all count as 0, which keeps the sum and the angles usable.
double Positive(double value) { return std::isfinite(value) && value > 0 ? value : 0; }

double Sum(const std::vector<TPieSlice> &slices) {
    double sum = 0;
    for (const TPieSlice &slice : slices)
        sum += Positive(slice.Value);
    return sum;
}

// `lines` runs parallel to the slices, and PaintLegend relies on having an entry for each of them.
struct Legend {
    QRectF box;
    double lineHeight = 0;
    double textWidth = 0;
    std::vector<QStringList> lines; // per slice
};

// Words onto lines no wider than `width`; only a single word wider than
// that is elided.
QStringList WrapWords(const QString &text, const QFontMetricsF &metrics, double width) {
    QStringList lines;
    QString line;
    for (const QString &word : text.split(u' ', Qt::SkipEmptyParts)) {
        const QString longer = line.isEmpty() ? word : line + u' ' + word;
        // The first word of a line is accepted whatever its width; if it is too wide, it is elided
        // when the line is stored.
        if (line.isEmpty() || metrics.horizontalAdvance(longer) <= width) {
            line = longer;
            continue;
        }
        lines << metrics.elidedText(line, Qt::ElideRight, width);
        line = word;
    }
    // Also reached for an empty label, which yields one empty line and so still gets a row for its
    // colour key.
    lines << metrics.elidedText(line, Qt::ElideRight, width);
    return lines;
}

Legend LegendLayout(const QSizeF &area, const std::vector<TPieSlice> &slices) {
    const QFontMetricsF metrics(LegendFont());
    double widest = 0;
    for (const TPieSlice &slice : slices)
        widest = std::max(widest, metrics.horizontalAdvance(slice.Label));
    Legend legend;
    legend.lineHeight = metrics.height() + 2;
    // In an area 300 wide the legend gets at most 210, which leaves 197 for the text after the key
    // and its gap.
    const double width = std::min(KeySide + KeyGap + widest, area.width() * LegendShare);
    legend.textWidth = std::max(0.0, width - KeySide - KeyGap);
    int lineCount = 0;
    for (const TPieSlice &slice : slices) {
        legend.lines.push_back(WrapWords(slice.Label, metrics, legend.textWidth));
        lineCount += int(legend.lines.back().size());
    }
    const double height = legend.lineHeight * lineCount;
    // Centred vertically; a legend taller than the area starts at the top and runs over the bottom
    // edge.
    legend.box = QRectF(area.width() - Margin - width, std::max(0.0, (area.height() - height) / 2), width, height);
    return legend;
}

// Pixel y grows downwards, so the sine is subtracted: an angle of π/2 gives the topmost point.
// `down` shifts the point to the rim's lower edge.
QPointF OnEllipse(const QRectF &face, double angle, double down = 0) {
    return {face.center().x() + face.width() / 2 * std::cos(angle),
            face.center().y() + down - face.height() / 2 * std::sin(angle)};
}

// The ellipse's edge from one angle to another, as points of a path.
void AddArc(QPainterPath &path, const QRectF &face, double from, double to, double down = 0) {
    // At least one step, so both ends are always on the path; an arc of 5 degrees takes three.
    // `to` may be smaller than `from`, which RimPart uses to walk back.
    const int steps = std::max(1, int(std::ceil(std::abs(to - from) / ArcStep)));
    for (int i = 0; i <= steps; ++i)
        path.lineTo(OnEllipse(face, from + (to - from) * i / steps, down));
}

QPainterPath Sector(const QRectF &face, double from, double to) {
    QPainterPath path(face.center());
    AddArc(path, face, from, to);
    path.closeSubpath();
    return path;
}

// The rim under the part [from, to] of the front half.
QPainterPath RimPart(const QRectF &face, double depth, double from, double to) {
    // Runs along the face's edge, drops to the lower edge and returns along it; the upright sides
    // come from the lines that join the two arcs.
    QPainterPath path(OnEllipse(face, from));
    AddArc(path, face, from, to);
    AddArc(path, face, to, from, depth);
    path.closeSubpath();
    return path;
}

struct Span {
    double from;
    double to;
    QColor colour;
};

std::vector<Span> Spans(const std::vector<TPieSlice> &slices) {
    std::vector<Span> spans;
    const double sum = Sum(slices);
    if (sum <= 0)
        return spans;
    double angle = 0;
    for (const TPieSlice &slice : slices) {
        // Values 1 and 3 give spans from 0 to π/2 and from π/2 to 2π.
        const double sweep = 2 * std::numbers::pi * Positive(slice.Value) / sum;
        // A slice without a share gets no span, so no stray outline is drawn for it, but it keeps
        // its row in the legend.
        if (sweep > 0)
            spans.push_back({angle, angle + sweep, slice.Colour});
        angle += sweep;
    }
    return spans;
}

void PaintLegend(QPainter &painter, const Legend &legend, const std::vector<TPieSlice> &slices) {
    painter.setFont(LegendFont());
    double top = legend.box.top();
    for (std::size_t i = 0; i < slices.size(); ++i) {
        // The key is centred on the label's first line, however many lines follow.
        const QRectF key(legend.box.left(), top + (legend.lineHeight - KeySide) / 2, KeySide, KeySide);
        painter.setPen(Qt::black);
        painter.setBrush(slices[i].Colour);
        painter.drawRect(key);
        for (const QString &line : legend.lines[i]) {
            const QRectF text(key.right() + KeyGap, top, legend.textWidth + 1, legend.lineHeight);
            painter.drawText(text, Qt::AlignLeft | Qt::AlignVCenter, line);
            top += legend.lineHeight;
        }
    }
}

} // namespace

namespace ChartPie {

std::vector<QStringList> LegendLines(const QSizeF &area, const std::vector<TPieSlice> &slices) {
    return LegendLayout(area, slices).lines;
}

double LegendTextWidth(const QSizeF &area, const std::vector<TPieSlice> &slices) {
    return LegendLayout(area, slices).textWidth;
}

QRectF TopFace(const QSizeF &area, const std::vector<TPieSlice> &slices) {
    const Legend legend = LegendLayout(area, slices);
    const QRectF box(Margin, Margin, std::max(0.0, legend.box.left() - LegendGap - Margin),
                     std::max(0.0, area.height() - 2 * Margin));
    // Face and rim together are 0.81 of the width high. A box of 200 × 100 therefore gives a width
    // of about 123.5, with a face 74.1 high and a rim of 25.9.
    const double width = std::min(box.width(), box.height() / (Tilt + Depth));
    const double height = width * Tilt;
    const double top = box.top() + (box.height() - height - width * Depth) / 2;
    return {box.left() + (box.width() - width) / 2, top, width, height};
}

void Paint(QPainter &painter, const QSizeF &area, const std::vector<TPieSlice> &slices) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF face = TopFace(area, slices);
    const double depth = face.width() * Depth;
    const std::vector<Span> spans = Spans(slices);
    // Angles from π to 2π are the lower half of the ellipse on screen, the only part whose rim can
    // be seen.
    constexpr double Front = std::numbers::pi;
    constexpr double Full = 2 * std::numbers::pi;
    painter.setPen(QPen(Qt::black, 1));
    if (spans.empty()) {
        painter.setBrush(Qt::white);
        painter.drawPath(RimPart(face, depth, Front, Full));
        painter.drawEllipse(face);
    }
    for (const Span &span : spans) {
        // A span from π/2 to 3π/2 shows its rim only from π on; one wholly in the back half ends
        // up with from >= to and is skipped.
        const double from = std::max(span.from, Front);
        const double to = std::min(span.to, Full);
        if (from < to) {
            painter.setBrush(span.colour);
            painter.drawPath(RimPart(face, depth, from, to));
        }
    }
    // The faces come after all the rims, so that their outlines lie on top along the shared edge.
    for (const Span &span : spans) {
        painter.setBrush(span.colour);
        painter.drawPath(Sector(face, span.from, span.to));
    }
    PaintLegend(painter, LegendLayout(area, slices), slices);
    painter.restore();
}

QImage Image(const std::vector<TPieSlice> &slices, QSize size, qreal scale) {
    QImage image((QSizeF(size) * scale).toSize(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.scale(scale, scale);
    Paint(painter, QSizeF(size), slices);
    return image;
}

} // namespace ChartPie
