/*
 * Draws map tiles from road lines held in memory. Loading projects each road to Mercator metres
 * once, with its bounds, and sorts the roads by kind; rendering then skips roads outside the tile
 * or too minor for the level and paints the rest in that order. Rendering changes no shared state,
 * but it sees only what the last Load left.
 */
#include "standin/tiles/RoadTiles.h"

#include <QBuffer>
#include <QImage>
#include <QPainter>
#include <QPolygonF>
#include <algorithm>
#include <cmath>

namespace {

constexpr double HalfWorld = 20037508.342789244;
constexpr int TileSize = 256;
const QColor Land(0xF2, 0xEF, 0xE9);

struct Style {
    QColor casing, fill;
    double width;  // pixels at level 14
    int fromLevel; // not drawn below
};

QPointF Project(double lon, double lat) {
    // Without the clamp the logarithm would run off to infinity at the poles. At latitude 0 the
    // tangent is 1 and y is 0; longitude 90 gives half of HalfWorld.
    const double clipped = std::clamp(lat, -85.05112878, 85.05112878);
    return {lon * HalfWorld / 180, std::log(std::tan((90 + clipped) * M_PI / 360)) * HalfWorld / M_PI};
}

} // namespace

void RoadTiles::Load(const std::vector<RoadLine> &lines) {
    roads_.clear();
    for (const RoadLine &line : lines) {
        if (line.Points.size() < 2)
            continue;
        Road road;
        road.kind = line.Kind == "highway"    ? Kind::Highway
                    : line.Kind == "regional" ? Kind::Regional
                    : line.Kind == "ring"     ? Kind::Ring
                    : line.Kind == "avenue"   ? Kind::Avenue
                                              : Kind::Street;
        for (const GeoPoint &point : line.Points)
            road.points.push_back(Project(point.Lon, point.Lat));
        double x0 = road.points[0].x(), x1 = x0, y0 = road.points[0].y(), y1 = y0;
        for (const QPointF &p : road.points)
            x0 = std::min(x0, p.x()), x1 = std::max(x1, p.x()), y0 = std::min(y0, p.y()), y1 = std::max(y1, p.y());
        road.bounds = QRectF(QPointF(x0, y0), QPointF(x1, y1));
        roads_.push_back(std::move(road));
    }
    // Later roads are painted over earlier ones, so the order of kinds decides which lies on top;
    // roads of one kind keep their given order.
    std::stable_sort(roads_.begin(), roads_.end(), [](const Road &a, const Road &b) { return a.kind < b.kind; });
}

QByteArray RoadTiles::RenderPng(int zoom, int x, int y) const {
    // A level has 2^zoom tiles each way, so level 3 takes 0 to 7. Tiles outside give empty bytes,
    // and the upper zoom limit keeps the shifts within an int.
    if (zoom < 0 || zoom > 24 || x < 0 || y < 0 || x >= (1 << zoom) || y >= (1 << zoom))
        return {};
    // Indexed by the road's kind, so the rows must stay in the order of that enumeration.
    static const Style styles[] = {
        {QColor(0xCF, 0xCA, 0xC2), Qt::white, 2.5, 12},                      // street
        {QColor(0xB8, 0xB0, 0xA4), QColor(0xFF, 0xFD, 0xF2), 5.0, 10},       // avenue
        {QColor(0xC0, 0x80, 0x50), QColor(0xF6, 0xC3, 0x7A), 6.0, 8},        // ring
        {QColor(0xB8, 0xA0, 0x40), QColor(0xF7, 0xE1, 0x7A), 5.0, 8},        // regional
        {QColor(0xC0, 0x60, 0x30), QColor(0xE8, 0x92, 0x2A), 7.0, 6},        // highway
    };
    const double span = 2 * HalfWorld / std::ldexp(1.0, zoom);
    const double scale = TileSize / span; // pixels per metre
    // Tile rows count from the north while metres grow northwards. The rectangle's top() is
    // therefore the southern edge and its bottom() the northern one, from which pixels are
    // measured down.
    const QRectF tile(-HalfWorld + x * span, HalfWorld - (y + 1) * span, span, span);
    // Widths double per level around 14: level 13 gives 0.5, level 12 is held at 0.35 instead of
    // 0.25, and level 17 at 6 instead of 8.
    const double widthFactor = std::clamp(std::ldexp(1.0, zoom - 14), 0.35, 6.0);

    QImage image(TileSize, TileSize, QImage::Format_RGB32);
    image.fill(Land);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    // All casings are painted before any fill, so crossing roads run into each other without an
    // outline across the junction.
    for (int pass = 0; pass < 2; ++pass) {
        for (const Road &road : roads_) {
            const Style &style = styles[int(road.kind)];
            const double pixels = style.width * widthFactor + (pass == 0 ? 2 : 0);
            // The margin keeps roads that run just outside but whose width reaches in. It also
            // gives an exactly straight east-west or north-south road an area, as intersects() is
            // false for a rectangle without one.
            const double margin = pixels / scale;
            if (zoom < style.fromLevel || !road.bounds.adjusted(-margin, -margin, margin, margin).intersects(tile))
                continue;
            painter.setPen(QPen(pass == 0 ? style.casing : style.fill, pixels, Qt::SolidLine, Qt::RoundCap,
                                Qt::RoundJoin));
            // Metres to the tile's pixels, y growing downwards.
            QPolygonF line;
            line.reserve(qsizetype(road.points.size()));
            for (const QPointF &p : road.points)
                line << QPointF((p.x() - tile.left()) * scale, (tile.bottom() - p.y()) * scale);
            painter.drawPolyline(line);
        }
    }
    // The painter must let go of the image before it is encoded.
    painter.end();
    QByteArray png;
    QBuffer buffer(&png);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return png;
}
