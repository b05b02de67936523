/*
 * Reads vector map files through GDAL into plain Qt shapes that can be drawn, searched by area and
 * labelled. Open checks the file and keeps the dataset; Load then turns each layer's features into
 * map units, gathers their field values and builds the grid that FeaturesIn searches. The grid
 * answers with positions in m_features, so the two must be rebuilt together. GenerateLabels works
 * on the loaded features and has to run after Load.
 */
#include "platform/mapcontrol/VectorLayer.h"

#include <QDebug>
#include <QFileInfo>
#include <QRegularExpression>
#include <gdal/gdal.h>
#include <gdal/ogr_api.h>
#include <gdal/ogr_srs_api.h>

#include <cmath>

namespace {

// The deleters here let unique_ptr own GDAL's C handles, so that early returns and skipped
// features release them.
struct DatasetClose {
    void operator()(void *dataset) const { GDALClose(dataset); }
};
struct ReferenceRelease {
    void operator()(void *reference) const { OSRDestroySpatialReference(reference); }
};
struct TransformationRelease {
    void operator()(void *transformation) const { OCTDestroyCoordinateTransformation(transformation); }
};
using Reference = std::unique_ptr<void, ReferenceRelease>;

Reference ReferenceOf(int epsg) {
    Reference reference(OSRNewSpatialReference(nullptr));
    OSRImportFromEPSG(reference.get(), epsg);
    // Since GDAL 3 a geographic EPSG reference puts latitude first; the traditional order keeps x
    // as longitude and y as latitude, as the point code below expects.
    OSRSetAxisMappingStrategy(reference.get(), OAMS_TRADITIONAL_GIS_ORDER);
    return reference;
}

// The layer's own reference, a layer without one taken as WGS 84.
Reference LayerReference(OGRLayerH layer) {
    OGRSpatialReferenceH own = OGR_L_GetSpatialRef(layer);
    if (!own)
        return ReferenceOf(4326);
    // The layer owns the reference it returns. A clone can have its axis order changed and be
    // destroyed by the caller without touching the layer's.
    Reference reference(OSRClone(own));
    OSRSetAxisMappingStrategy(reference.get(), OAMS_TRADITIONAL_GIS_ORDER);
    return reference;
}

// One infinite or NaN coordinate would spoil the bounds, areas and lengths worked out from the
// part, so the whole part is refused.
bool Finite(const QPolygonF &part) {
    for (const QPointF &p : part)
        if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
            return false;
    return true;
}

QPolygonF PartOf(OGRGeometryH geometry) {
    QPolygonF part;
    const int count = OGR_G_GetPointCount(geometry);
    part.reserve(count);
    for (int i = 0; i < count; ++i)
        part.append(QPointF(OGR_G_GetX(geometry, i), OGR_G_GetY(geometry, i)));
    return part;
}

// False when the geometry holds something that cannot be drawn.
bool Collect(OGRGeometryH geometry, TLayerFeature &feature) {
    // wkbFlatten drops the Z and M variants of a type, so a 3D line takes the same case as a flat
    // one; heights are not read.
    switch (wkbFlatten(OGR_G_GetGeometryType(geometry))) {
    case wkbPoint:
        if (OGR_G_IsEmpty(geometry))
            return true;
        feature.points.append(QPointF(OGR_G_GetX(geometry, 0), OGR_G_GetY(geometry, 0)));
        return Finite(feature.points);
    case wkbLineString:
    case wkbLinearRing: {
        QPolygonF line = PartOf(geometry);
        // A line of fewer than two points has nothing to draw and is left out, but it does not
        // make the feature broken.
        if (line.size() >= 2)
            feature.lines.append(line);
        return Finite(line);
    }
    case wkbPolygon: {
        QList<QPolygonF> rings;
        for (int i = 0; i < OGR_G_GetGeometryCount(geometry); ++i) {
            QPolygonF ring = PartOf(OGR_G_GetGeometryRef(geometry, i));
            if (!Finite(ring))
                return false;
            // Rings too short to enclose anything are dropped. A polygon is stored only with at
            // least one ring, which is what lets LabelPlace and BoundsOf call first() on it
            // without a check.
            if (ring.size() >= 3)
                rings.append(ring);
        }
        if (!rings.isEmpty())
            feature.polygons.append(rings);
        return true;
    }
    case wkbMultiPoint:
    case wkbMultiLineString:
    case wkbMultiPolygon:
    case wkbGeometryCollection:
        // Members of a collection are gathered into the same feature, nested ones by recursion.
        // One bad member refuses the whole feature, and the caller then discards what was
        // collected so far.
        for (int i = 0; i < OGR_G_GetGeometryCount(geometry); ++i)
            if (!Collect(OGR_G_GetGeometryRef(geometry, i), feature))
                return false;
        return true;
    default:
        return false;
    }
}

// The shoelace sum, with the last point joined to the first, so a ring may repeat its start point
// or not. The absolute value makes the direction of the ring irrelevant. For the square (0,0),
// (2,0), (2,2), (0,2) the terms are 0, 4, 4, 0, which gives 8 / 2 = 4.
double RingArea(const QPolygonF &ring) {
    double twice = 0;
    for (int i = 0, n = ring.size(); i < n; ++i)
        twice += ring[i].x() * ring[(i + 1) % n].y() - ring[(i + 1) % n].x() * ring[i].y();
    return std::fabs(twice) / 2;
}

double Length(const QPolygonF &line) {
    double length = 0;
    for (int i = 1; i < line.size(); ++i)
        length += std::hypot(line[i].x() - line[i - 1].x(), line[i].y() - line[i - 1].y());
    return length;
}

// Walks the line until half its length is used up and interpolates in that segment. For (0,0),
// (3,0), (3,5) the half is 4: the first segment takes 3, the remaining 1 of 5 lands on (3,1).
QPointF Halfway(const QPolygonF &line) {
    double left = Length(line) / 2;
    for (int i = 1; i < line.size(); ++i) {
        const double step = std::hypot(line[i].x() - line[i - 1].x(), line[i].y() - line[i - 1].y());
        // The test for a positive step avoids dividing by zero where points coincide; a line whose
        // points are all the same ends at its last point.
        if (step >= left && step > 0)
            return line[i - 1] + (line[i] - line[i - 1]) * (left / step);
        left -= step;
    }
    return line.last();
}

// The label of a shape stands on its largest part: the polygon of most area,
// else the longest line, else the first point.
QPointF LabelPlace(const TLayerFeature &feature) {
    const QList<QPolygonF> *best = nullptr;
    // Starting below zero lets a polygon of zero area still be chosen, so a flat polygon keeps its
    // label place.
    double bestArea = -1;
    for (const QList<QPolygonF> &polygon : feature.polygons)
        if (const double area = RingArea(polygon.first()); area > bestArea)
            bestArea = area, best = &polygon;
    if (best)
        return best->first().boundingRect().center();
    const QPolygonF *longest = nullptr;
    double bestLength = -1;
    for (const QPolygonF &line : feature.lines)
        if (const double length = Length(line); length > bestLength)
            bestLength = length, longest = &line;
    if (longest)
        return Halfway(*longest);
    return feature.points.isEmpty() ? QPointF() : feature.points.first();
}

// Unlike QRectF::united, keeps boxes without area (a lone point).
QRectF Joined(const QRectF &a, const QRectF &b, bool aEmpty) {
    if (aEmpty)
        return b;
    return QRectF(QPointF(std::min(a.left(), b.left()), std::min(a.top(), b.top())),
                  QPointF(std::max(a.right(), b.right()), std::max(a.bottom(), b.bottom())));
}

QRectF BoundsOf(const TLayerFeature &feature) {
    QRectF bounds;
    bool empty = true;
    const auto add = [&](const QPolygonF &part) {
        if (part.isEmpty())
            return;
        bounds = Joined(bounds, part.boundingRect(), empty);
        empty = false;
    };
    add(feature.points);
    for (const QPolygonF &line : feature.lines)
        add(line);
    // The outer ring alone is measured, since holes lie within it.
    for (const QList<QPolygonF> &polygon : feature.polygons)
        add(polygon.first());
    return bounds;
}

} // namespace

// Defined here so that the header needs no GDAL types. For the same reason the destructor is
// defaulted in this file: unique_ptr must see the complete type to delete it.
struct TVectorLayer::Source {
    std::unique_ptr<void, DatasetClose> dataset;
};

TVectorLayer::~TVectorLayer() = default;

// The layer returned holds no features yet: the dataset stays open inside it until Load reads
// them. With shapefile set, the driver list limits GDAL to one driver; a null list lets it try all
// that are registered.
std::unique_ptr<TVectorLayer> TVectorLayer::Open(const QString &fileName, bool shapefile, QString &error) {
    GDALAllRegister();
    static const char *const shapeDriver[] = {"ESRI Shapefile", nullptr};
    std::unique_ptr<void, DatasetClose> dataset(GDALOpenEx(QFile::encodeName(fileName).constData(),
                                                           GDAL_OF_VECTOR | GDAL_OF_READONLY,
                                                           shapefile ? shapeDriver : nullptr, nullptr, nullptr));
    if (!dataset || GDALDatasetGetLayerCount(dataset.get()) == 0) {
        error = dataset ? QStringLiteral("no layer") : QString::fromUtf8(CPLGetLastErrorMsg());
        return nullptr;
    }
    std::unique_ptr<TVectorLayer> layer(new TVectorLayer);
    layer->m_fileName = fileName;
    layer->m_shapefile = shapefile;
    const QByteArray driver = GDALGetDriverShortName(GDALGetDatasetDriver(dataset.get()));
    layer->m_fixedWgs84 = driver == "KML" || driver == "LIBKML" || driver == "GPX";
    const Reference map = ReferenceOf(3857);
    // The first layer alone decides whether the owner is asked about the projection; Load looks at
    // the reference of each layer again.
    const Reference own = LayerReference(GDALDatasetGetLayer(dataset.get(), 0));
    layer->m_differs = !layer->m_fixedWgs84 && !OSRIsSame(own.get(), map.get());
    layer->m_source = std::make_unique<Source>();
    layer->m_source->dataset = std::move(dataset);
    return layer;
}

void TVectorLayer::Load(bool reproject) {
    GDALDatasetH dataset = m_source->dataset.get();
    const bool gpx = QByteArray(GDALGetDriverShortName(GDALGetDatasetDriver(dataset))) == "GPX";
    const Reference map = ReferenceOf(3857);
    // The old features go first, so pointers handed out earlier by FeaturesIn do not survive
    // another Load.
    m_features.clear();
    m_bounds = QRectF();
    for (int l = 0; l < GDALDatasetGetLayerCount(dataset); ++l) {
        OGRLayerH layer = GDALDatasetGetLayer(dataset, l);
        const QByteArray name = OGR_L_GetName(layer);
        // The points of a GPX route or track are drawn as the route or track.
        if (gpx && (name == "route_points" || name == "track_points"))
            continue;
        const Reference own = LayerReference(layer);
        std::unique_ptr<void, TransformationRelease> transformation;
        // No transformation is made where the layer is already in the map's reference, or where
        // its coordinates are to be taken as map units.
        if ((reproject || m_fixedWgs84) && !OSRIsSame(own.get(), map.get()))
            transformation.reset(OCTNewCoordinateTransformation(own.get(), map.get()));
        OGRFeatureDefnH definition = OGR_L_GetLayerDefn(layer);
        // All layers share one list of field names, and columns maps a layer's own field number to
        // its place there. If the first layer has name and type and the second type and depth, the
        // second gets columns 1 and 2, and its features hold an empty text in column 0.
        QList<int> columns;
        for (int f = 0; f < OGR_FD_GetFieldCount(definition); ++f) {
            const QString field = QString::fromUtf8(OGR_Fld_GetNameRef(OGR_FD_GetFieldDefn(definition, f)));
            if (!m_fieldNames.contains(field))
                m_fieldNames.append(field);
            columns.append(m_fieldNames.indexOf(field));
        }
        // Layers keep a reading position, so it is set back before the loop.
        OGR_L_ResetReading(layer);
        while (OGRFeatureH source = OGR_L_GetNextFeature(layer)) {
            // Each feature read belongs to the caller, while its geometry belongs to the feature.
            // The owner must therefore outlive every use of the geometry in this pass.
            std::unique_ptr<void, void (*)(void *)> owner(source, [](void *f) { OGR_F_Destroy(f); });
            OGRGeometryH geometry = OGR_F_GetGeometryRef(source);
            if (!geometry)
                continue;
            std::unique_ptr<void, void (*)(void *)> linear(nullptr, [](void *g) { OGR_G_DestroyGeometry(g); });
            // Collect knows no curves, so they are first replaced by line segments. The
            // replacement is a new geometry with its own owner; step 0 leaves the fineness to
            // GDAL.
            if (OGR_G_HasCurveGeometry(geometry, TRUE)) {
                linear.reset(OGR_G_GetLinearGeometry(geometry, 0, nullptr));
                geometry = linear.get();
            }
            TLayerFeature feature;
            // The geometry is changed in place before Collect, so that the check for finite
            // coordinates sees the transformed values.
            if (transformation && OGR_G_Transform(geometry, transformation.get()) != OGRERR_NONE) {
                qDebug() << "layer" << m_fileName << "feature" << OGR_F_GetFID(source) << "does not transform";
                continue;
            }
            if (!Collect(geometry, feature)) {
                qDebug() << "layer" << m_fileName << "feature" << OGR_F_GetFID(source) << "has a broken geometry";
                continue;
            }
            if (feature.points.isEmpty() && feature.lines.isEmpty() && feature.polygons.isEmpty())
                continue;
            feature.bounds = BoundsOf(feature);
            for (int f = 0; f < columns.size(); ++f) {
                // Values grow only as far as this layer's columns, so the list can be shorter than
                // m_fieldNames when later layers add names. GenerateLabels checks the size for
                // that reason.
                while (feature.values.size() <= columns[f])
                    feature.values.append(QString());
                feature.values[columns[f]] = QString::fromUtf8(OGR_F_GetFieldAsString(source, f));
            }
            feature.labelAt = LabelPlace(feature);
            // This has to come before push_back: an empty m_features tells Joined that m_bounds
            // holds nothing yet and must not pull the box towards the origin.
            m_bounds = Joined(m_bounds, feature.bounds, m_features.empty());
            m_features.push_back(std::move(feature));
        }
    }
    // Boxes are listed in feature order, so a number from the grid is also the position in
    // m_features.
    std::vector<QRectF> boxes;
    boxes.reserve(m_features.size());
    for (const TLayerFeature &feature : m_features)
        boxes.push_back(feature.bounds);
    m_grid.Build(boxes, m_bounds);
}

std::vector<const TLayerFeature *> TVectorLayer::FeaturesIn(const QRectF &area) const {
    std::vector<const TLayerFeature *> found;
    for (const int i : m_grid.Query(area))
        found.push_back(&m_features[std::size_t(i)]);
    return found;
}

// Field names as written first; else, as the file formats of the layer
// files treat them, without regard to case (KML keeps "NAME" as "Name").
int TVectorLayer::FieldColumn(const QString &name) const {
    const int exact = m_fieldNames.indexOf(name);
    if (exact >= 0)
        return exact;
    for (int i = 0; i < m_fieldNames.size(); ++i)
        if (m_fieldNames[i].compare(name, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

// Replaces each [field] by the feature's value and copies the text between. With ID holding 7,
// "No. [ID]" becomes "No. 7"; a field that is unknown or has no value here leaves nothing in its
// place.
void TVectorLayer::GenerateLabels(const QString &expression) {
    static const QRegularExpression field(QStringLiteral("\\[([^\\]]*)\\]"));
    for (TLayerFeature &feature : m_features) {
        QString text;
        qsizetype from = 0;
        for (const QRegularExpressionMatch &match : field.globalMatch(expression)) {
            text += expression.mid(from, match.capturedStart() - from);
            const int column = FieldColumn(match.captured(1));
            if (column >= 0 && column < feature.values.size())
                text += feature.values[column];
            from = match.capturedEnd();
        }
        feature.label = text + expression.mid(from);
    }
    m_hasLabels = true;
}

void TVectorLayer::ClearLabels() {
    for (TLayerFeature &feature : m_features)
        feature.label.clear();
    m_hasLabels = false;
}
