#pragma once

#include "platform/mapcontrol/FeatureGrid.h"
#include "platform/mapcontrol/LayerStyle.h"

#include <QList>
#include <QPolygonF>
#include <QRectF>
#include <QStringList>
#include <memory>
#include <vector>

// One shape of a vector layer in the map's units (metres of spherical
// Mercator): its points, lines and polygons (each polygon its rings, the
// outer one first), attribute values and where its label stands.
struct TLayerFeature {
    QPolygonF points;
    QList<QPolygonF> lines;
    QList<QList<QPolygonF>> polygons;
    QStringList values; // in the order of TVectorLayer::FieldNames
    QRectF bounds;
    QPointF labelAt;
    QString label;
};

// A vector map file opened through GDAL/OGR and read once into map units.
// Opening only looks at the file and its spatial reference; Load reads the
// features, reprojecting them when asked. Features whose geometry is broken
// or does not transform are skipped (one debug line each).
class TVectorLayer {
public:
    ~TVectorLayer();

    // Null with a reason when GDAL cannot open the file or it holds no layer.
    // `shapefile`: opened with the shape file driver alone.
    static std::unique_ptr<TVectorLayer> Open(const QString &fileName, bool shapefile, QString &error);

    QString FileName() const { return m_fileName; }
    bool IsShapefile() const { return m_shapefile; }
    // The file's reference is not the map's and the format does not fix it
    // as geographic WGS 84: the owner is asked before loading.
    bool ProjectionDiffers() const { return m_differs; }
    // Without `reproject` the file's coordinates are taken as map units
    // (formats fixed as WGS 84 are always reprojected).
    void Load(bool reproject);

    const std::vector<TLayerFeature> &Features() const { return m_features; }
    QStringList FieldNames() const { return m_fieldNames; }
    QRectF Bounds() const { return m_bounds; }
    // The features whose box meets the area (map units), in file order.
    std::vector<const TLayerFeature *> FeaturesIn(const QRectF &area) const;

    TLayerDrawing &Drawing() { return m_drawing; }
    const TLayerDrawing &Drawing() const { return m_drawing; }
    TLayerLabels &Labels() { return m_labels; }
    const TLayerLabels &Labels() const { return m_labels; }
    // Every feature's label from the expression, placed on its largest part.
    void GenerateLabels(const QString &expression);
    void ClearLabels();
    bool HasLabels() const { return m_hasLabels; }

private:
    struct Source;
    TVectorLayer() = default;
    int FieldColumn(const QString &name) const;

    QString m_fileName;
    bool m_shapefile = false;
    bool m_differs = false;
    bool m_fixedWgs84 = false;
    std::unique_ptr<Source> m_source;
    std::vector<TLayerFeature> m_features;
    QStringList m_fieldNames;
    QRectF m_bounds;
    TFeatureGrid m_grid;
    TLayerDrawing m_drawing;
    TLayerLabels m_labels;
    bool m_hasLabels = false;
};
