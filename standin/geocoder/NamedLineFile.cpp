/*
 * Reads the first layer of a shapefile through GDAL into named lines, marking streets and avenues
 * as having houses. Failures to open come back as text, and features that are not usable lines are
 * passed over.
 */
#include "standin/geocoder/NamedLineFile.h"

#include <gdal/gdal.h>
#include <gdal/ogr_api.h>
#include <memory>

QString ReadNamedLines(const QString &shapefile, std::vector<NamedLine> &lines) {
    // GDAL can open nothing before its drivers are registered; repeating the call does no harm.
    GDALAllRegister();
    const auto close = [](GDALDatasetH dataset) { GDALClose(dataset); };
    std::unique_ptr<void, decltype(close)> dataset(
        GDALOpenEx(shapefile.toLocal8Bit().constData(), GDAL_OF_VECTOR | GDAL_OF_READONLY, nullptr, nullptr, nullptr),
        close);
    if (!dataset)
        return QString("cannot open %1: %2").arg(shapefile, CPLGetLastErrorMsg());
    OGRLayerH layer = GDALDatasetGetLayer(dataset.get(), 0);
    if (!layer)
        return QString("%1 has no layer").arg(shapefile);
    // Cleared only now, so the caller's lines survive a failed open.
    lines.clear();
    OGR_L_ResetReading(layer);
    while (OGRFeatureH feature = OGR_L_GetNextFeature(layer)) {
        const int nameField = OGR_F_GetFieldIndex(feature, "NAME");
        NamedLine line;
        line.Name = nameField < 0 ? QString() : QString::fromUtf8(OGR_F_GetFieldAsString(feature, nameField));
        const int kindField = OGR_F_GetFieldIndex(feature, "KIND");
        const QByteArray kind = kindField < 0 ? QByteArray() : QByteArray(OGR_F_GetFieldAsString(feature, kindField));
        line.HasHouses = kind == "street" || kind == "avenue";
        OGRGeometryH geometry = OGR_F_GetGeometryRef(feature);
        // Flattening the type drops the height flag, so lines with Z values are accepted too.
        if (geometry && wkbFlatten(OGR_G_GetGeometryType(geometry)) == wkbLineString)
            for (int i = 0; i < OGR_G_GetPointCount(geometry); ++i)
                line.Points.push_back({OGR_G_GetX(geometry, i), OGR_G_GetY(geometry, i)});
        // StreetIndex takes the first and last point of each line, so shorter ones are left out.
        if (line.Points.size() >= 2)
            lines.push_back(std::move(line));
        // The feature belongs to this loop, while its geometry is only borrowed and ends with it.
        OGR_F_Destroy(feature);
    }
    return QString();
}
