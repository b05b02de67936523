/*
 * Reads the first layer of a shapefile into plain road lines through GDAL's C interface. Each
 * feature is copied into values of our own and then released, so nothing in the result depends on
 * the open dataset.
 */
#include "standin/roads/RoadLines.h"

#include <gdal/gdal.h>
#include <gdal/ogr_api.h>
#include <memory>

namespace {

QString TextField(OGRFeatureH feature, const char *name) {
    const int field = OGR_F_GetFieldIndex(feature, name);
    // A missing column has a negative index and gives an empty text instead of an error.
    return field < 0 ? QString() : QString::fromUtf8(OGR_F_GetFieldAsString(feature, field));
}

} // namespace

QString ReadRoadLines(const QString &shapefile, std::vector<RoadLine> &lines) {
    GDALAllRegister();
    const auto close = [](GDALDatasetH dataset) { GDALClose(dataset); };
    // The deleter closes the dataset on every return below, and unique_ptr does not call it when
    // opening gave null.
    std::unique_ptr<void, decltype(close)> dataset(
        GDALOpenEx(shapefile.toLocal8Bit().constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr),
        close);
    if (!dataset)
        return QString("cannot open %1: %2").arg(shapefile, CPLGetLastErrorMsg());
    OGRLayerH layer = GDALDatasetGetLayer(dataset.get(), 0);
    if (!layer)
        return QString("%1 has no layer").arg(shapefile);
    // Cleared only once a layer is found, so the earlier failures leave the caller's lines as they
    // were.
    lines.clear();
    OGR_L_ResetReading(layer);
    while (OGRFeatureH feature = OGR_L_GetNextFeature(layer)) {
        RoadLine line{TextField(feature, "NAME"), TextField(feature, "KIND"), {}};
        OGRGeometryH geometry = OGR_F_GetGeometryRef(feature);
        // Flattening drops the height and measure variants, so a line string with heights counts
        // too. Other geometries leave the points empty and fail the test below.
        if (geometry && wkbFlatten(OGR_G_GetGeometryType(geometry)) == wkbLineString)
            for (int i = 0; i < OGR_G_GetPointCount(geometry); ++i)
                line.Points.push_back({OGR_G_GetX(geometry, i), OGR_G_GetY(geometry, i)});
        if (line.Points.size() >= 2)
            lines.push_back(std::move(line));
        // The geometry belongs to the feature, so its points must be copied before this.
        OGR_F_Destroy(feature);
    }
    return QString();
}
