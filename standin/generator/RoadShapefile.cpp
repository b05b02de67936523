/*
 * Turns a road network into a line shapefile through GDAL's C interface. A file already at the
 * path is deleted, a layer with three attributes is created, and each road edge becomes one
 * feature whose points are converted from local metres to longitude and latitude. Every stage
 * needs the one before it: driver, data source, layer, fields, features. A failing stage returns
 * at once with a text, and the data source is closed on every way out.
 */
#include "standin/generator/RoadShapefile.h"

#include <QFileInfo>
#include <gdal/cpl_error.h>
#include <gdal/ogr_api.h>
#include <gdal/ogr_srs_api.h>
#include <memory>

namespace {

const char *KindName(RoadKind kind) {
    switch (kind) {
    case RoadKind::Street: return "street";
    case RoadKind::Avenue: return "avenue";
    case RoadKind::Ring: return "ring";
    case RoadKind::Highway: return "highway";
    case RoadKind::Regional: return "regional";
    }
    return "";
}

// GDAL keeps just its latest message, so this has to run straight after the failing call, before
// another GDAL call can replace the text.
QString LastOgrError(const QString &what) { return QString("%1: %2").arg(what, CPLGetLastErrorMsg()); }

} // namespace

QString WriteRoadShapefile(const RoadNetwork &roads, const QString &path) {
    OGRRegisterAll();
    OGRSFDriverH driver = OGRGetDriverByName("ESRI Shapefile");
    if (!driver)
        return "GDAL has no shapefile driver";
    const QByteArray file = QFileInfo(path).absoluteFilePath().toLocal8Bit();
    if (QFileInfo::exists(path))
        OGR_Dr_DeleteDataSource(driver, file.constData());
    // Destroying the data source also flushes it, so the shapefile is complete only once the
    // function has returned.
    const auto closeSource = [](OGRDataSourceH source) { OGR_DS_Destroy(source); };
    std::unique_ptr<void, decltype(closeSource)> source(OGR_Dr_CreateDataSource(driver, file.constData(), nullptr),
                                                        closeSource);
    if (!source)
        return LastOgrError("cannot create " + path);

    OGRSpatialReferenceH wgs84 = OSRNewSpatialReference(nullptr);
    OSRSetWellKnownGeogCS(wgs84, "WGS84");
    char *options[] = {const_cast<char *>("ENCODING=UTF-8"), nullptr};
    OGRLayerH layer = OGR_DS_CreateLayer(source.get(), "roads", wgs84, wkbLineString, options);
    OSRRelease(wgs84);
    if (!layer)
        return LastOgrError("cannot create the roads layer");
    const auto addField = [&](const char *name, OGRFieldType type, int width) {
        OGRFieldDefnH field = OGR_Fld_Create(name, type);
        OGR_Fld_SetWidth(field, width);
        const OGRErr error = OGR_L_CreateField(layer, field, TRUE);
        OGR_Fld_Destroy(field);
        return error == OGRERR_NONE;
    };
    // The order of creation fixes the field indices 0, 1 and 2 that the features below are filled
    // by.
    if (!addField("NAME", OFTString, 80) || !addField("KIND", OFTString, 10) || !addField("SPEED", OFTInteger, 4))
        return LastOgrError("cannot add the road attributes");

    const GeoFrame &frame = roads.Frame();
    for (const RoadEdge &edge : roads.Edges()) {
        OGRFeatureH feature = OGR_F_Create(OGR_L_GetLayerDefn(layer));
        OGR_F_SetFieldString(feature, 0, edge.Name.toUtf8().constData());
        OGR_F_SetFieldString(feature, 1, KindName(edge.Kind));
        OGR_F_SetFieldInteger(feature, 2, edge.SpeedKmh);
        OGRGeometryH line = OGR_G_CreateGeometry(wkbLineString);
        for (const LocalPoint &p : edge.Shape) {
            const GeoPoint g = frame.ToGeo(p);
            // X is the longitude and Y the latitude; swapping them would mirror the map.
            OGR_G_AddPoint_2D(line, g.Lon, g.Lat);
        }
        // The feature takes ownership of the line here, so destroying the feature frees both and
        // the line must not be destroyed separately.
        OGR_F_SetGeometryDirectly(feature, line);
        const OGRErr error = OGR_L_CreateFeature(layer, feature);
        OGR_F_Destroy(feature);
        if (error != OGRERR_NONE)
            return LastOgrError("cannot write a road");
    }
    return {};
}
