#pragma once

#include "platform/mapcontrol/MapFrameStage.h"
#include "platform/mapcontrol/TileKey.h"

#include <QHash>
#include <QImage>

class QRect;
class TMapTiles;

// The tile stage of the map's frame: the current provider's tiles under the
// view, from the tiles the view already has, the memory cache, or else asked
// of the tile thread (disk cache, then server). A tile not (yet) at hand is
// an empty tile, a neutral pattern. Above the provider's last level its last
// level's tiles are enlarged; below its first there are none. Main thread only.
class TTileStage : public TMapFrameStage {
public:
    explicit TTileStage(TMapTiles &tiles) : m_tiles(tiles) {}

    void Paint(QPainter &painter, const TMapView &view) override;

    // What the tile thread answered for a tile; true when the view shows it.
    bool Arrived(const TTileKey &key, const QImage &image);
    void Missed(const TTileKey &key);
    // The tile is asked for again at the next paint.
    void Retry(const TTileKey &key);
    // Every tile is asked for again (the sources changed).
    void Reset();

    static void PaintEmptyTile(QPainter &painter, const QRect &area);

private:
    struct Tile {
        QImage image;
        bool missed = false; // not to be had for now
    };

    TMapTiles &m_tiles;
    QHash<TTileKey, Tile> m_shown; // the tiles of the last painted view
};
