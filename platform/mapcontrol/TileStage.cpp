/*
 * Draws the tiles under one view and remembers what became of each. Paint walks the view's tile
 * range, takes images from m_shown or the memory cache, draws an empty tile for the rest and hands
 * the missing ones to m_tiles in one batch. Arrived, Missed, Retry and Reset change m_shown
 * between paints, and the next Paint acts on that state.
 */
#include "platform/mapcontrol/TileStage.h"

#include "platform/mapcontrol/MapTiles.h"
#include "platform/mapcontrol/MapView.h"
#include "platform/mapcontrol/TileProviders.h"

#include <QPainter>
#include <algorithm>
#include <cmath>

namespace {

const QColor EmptyFill(0xEE, 0xEC, 0xE7);
const QColor EmptyLines(0xDD, 0xDA, 0xD3);

// The tile's place in the view's pixels, edges rounded so that neighbours meet.
QRect TileRect(const TMapView &view, const TTileKey &key) {
    const double span = TileGeometry::TileSpan(key.zoom);
    // Tile rows count from the north edge down while projected y grows northwards, so north
    // subtracts where west adds.
    const double west = -TileGeometry::HalfWorld + key.x * span;
    const double north = TileGeometry::HalfWorld - key.y * span;
    double left, top, right, bottom;
    view.ProjToPixel(west, north, left, top);
    view.ProjToPixel(west + span, north - span, right, bottom);
    // QRect's second corner lies inside the rectangle, so one is taken off the rounded edge: edges
    // at 10 and 266 cover pixels 10 to 265, and the neighbour starts at 266.
    return QRect(QPoint(int(std::lround(left)), int(std::lround(top))),
                 QPoint(int(std::lround(right)) - 1, int(std::lround(bottom)) - 1));
}

} // namespace

void TTileStage::PaintEmptyTile(QPainter &painter, const QRect &area) {
    painter.fillRect(area, EmptyFill);
    painter.fillRect(area, QBrush(EmptyLines, Qt::BDiagPattern));
}

void TTileStage::Paint(QPainter &painter, const TMapView &view) {
    const std::optional<TTileProvider> provider = m_tiles.Providers().ById(m_tiles.ProviderId());
    // Below the provider's first level its tiles would be too many to ask for.
    if (!provider || view.Level() < provider->minZoom)
        return;
    const int level = std::min(view.Level(), provider->maxZoom);
    const TExtents box = view.Extents();
    const TTileRange range = TileGeometry::RangeOfBox(box.xMin, box.yMin, box.xMax, box.yMax, level);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, level != view.Level());

    QHash<TTileKey, Tile> shown;
    QList<TTileRequest> wanted;
    for (int y = range.yMin; y <= range.yMax; ++y) {
        for (int x = range.xMin; x <= range.xMax; ++x) {
            const TTileKey key{provider->id, level, x, y};
            Tile tile = m_shown.value(key);
            if (tile.image.isNull() && m_tiles.UseCache(TMapTiles::tctRamCache))
                if (const QImage *cached = m_tiles.MemoryCache().Find(key))
                    tile.image = *cached;
            const QRect area = TileRect(view, key);
            if (!tile.image.isNull())
                painter.drawImage(area, tile.image);
            else
                PaintEmptyTile(painter, area);
            // A missed tile is not asked for again at each repaint; it waits until Retry or Reset
            // forgets it, or until it leaves the view.
            if (tile.image.isNull() && !tile.missed)
                wanted.append(m_tiles.RequestFor(key));
            shown.insert(key, tile);
        }
    }
    // Only this view's tiles are kept, so the map does not grow while panning, and Arrived returns
    // false for a tile that has left the view.
    m_shown = std::move(shown);
    if (!wanted.isEmpty())
        m_tiles.Want(wanted);
}

bool TTileStage::Arrived(const TTileKey &key, const QImage &image) {
    const auto found = m_shown.find(key);
    if (found == m_shown.end())
        return false;
    *found = Tile{image, false};
    return true;
}

void TTileStage::Missed(const TTileKey &key) {
    if (const auto found = m_shown.find(key); found != m_shown.end())
        *found = Tile{{}, true};
}

void TTileStage::Retry(const TTileKey &key) { m_shown.remove(key); }

void TTileStage::Reset() { m_shown.clear(); }
