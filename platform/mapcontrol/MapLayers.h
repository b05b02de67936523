#pragma once

#include "platform/mapcontrol/MapFrameStage.h"

#include <QString>
#include <functional>
#include <memory>
#include <vector>

class TVectorLayer;
struct TExtents;

// The vector layers of a map, by handle, drawn after the tiles in position
// order (position 0 first, so the last position is on top). Main thread only.
class TMapLayers : public TMapFrameStage {
public:
    TMapLayers();
    ~TMapLayers() override;

    // Opens the file as a layer: `shapefile` with the shape file driver,
    // else as any OGR source. A reference other than the map's is put to
    // OnProjectionMismatch first (not for formats fixed as WGS 84, which are
    // reprojected). Gives the new handle, or -1 when the file does not open,
    // holds no layer, or adding was cancelled.
    int AddLayer(const QString &fileName, bool shapefile, bool visible);
    void RemoveLayer(int handle);
    void RemoveAllLayers();
    int NumLayers() const { return int(m_layers.size()); }

    bool LayerVisible(int handle) const;
    void SetLayerVisible(int handle, bool visible);
    int LayerPosition(int handle) const; // -1 for an unknown handle
    void MoveLayer(int handle, int position);
    QString LayerFilename(int handle) const;
    // The layer's box in map units; false for an unknown or empty layer.
    bool LayerExtents(int handle, TExtents &box) const;
    // The layer of the handle when it was opened as a shape file, else null.
    TVectorLayer *Shapefile(int handle) const;
    // The layer of the handle when it was opened as an OGR source, else null.
    TVectorLayer *OgrLayer(int handle) const;
    QString LastError() const { return m_lastError; }

    // Asked while a layer is being added: its handle, whether to cancel
    // adding it and whether to reproject it (preset from the global
    // reprojection switch).
    std::function<void(int handle, bool &cancel, bool &reproject)> OnProjectionMismatch;
    std::function<void()> OnChanged; // a new frame is wanted

    void Paint(QPainter &painter, const TMapView &view) override;

private:
    struct Entry {
        int handle;
        bool visible;
        std::unique_ptr<TVectorLayer> layer;
    };
    const Entry *Find(int handle) const;
    void Changed();

    std::vector<Entry> m_layers; // in position order
    int m_nextHandle = 0;
    QString m_lastError;
};
