/*
 * Gives the layer tests small vector files to open, so that no map data has to be kept with them.
 * The function registers the drivers, creates the file with one layer, adds the two attribute
 * fields, writes the shapes one by one and closes the file. A missing driver, or a file or shape
 * that cannot be written, ends in a std::runtime_error.
 */
#pragma once

#include <QString>
#include <QStringList>
#include <gdal/gdal.h>
#include <gdal/ogr_api.h>
#include <gdal/ogr_srs_api.h>
#include <stdexcept>
#include <utility>
#include <vector>

// Writes a one-layer vector file through OGR: each shape its WKT (in the
// reference's own axis order, x first) and its "ID" and "NAME" attributes.
struct TFixtureShape {
    QString wkt;
    int id;
    QString name;
};

inline void WriteLayerFile(const QString &driverName, const QString &path, int epsg,
                           const std::vector<TFixtureShape> &shapes, OGRwkbGeometryType type = wkbUnknown) {
    GDALAllRegister();
    GDALDriverH driver = GDALGetDriverByName(driverName.toUtf8().constData());
    if (!driver)
        throw std::runtime_error("no OGR driver " + driverName.toStdString());
    GDALDatasetH dataset = GDALCreate(driver, path.toUtf8().constData(), 0, 0, 0, GDT_Unknown, nullptr);
    if (!dataset)
        throw std::runtime_error("cannot create " + path.toStdString());
    OGRSpatialReferenceH reference = nullptr;
    // With 0 the layer is written without any reference.
    if (epsg) {
        reference = OSRNewSpatialReference(nullptr);
        OSRImportFromEPSG(reference, epsg);
        // EPSG:4326 defines latitude first. Without this line "37.6 55.7" would be taken as
        // latitude 37.6 instead of longitude.
        OSRSetAxisMappingStrategy(reference, OAMS_TRADITIONAL_GIS_ORDER);
    }
    OGRLayerH layer = GDALDatasetCreateLayer(dataset, "shapes", reference, type, nullptr);
    // GPX keeps a fixed schema: its shapes go without the attributes.
    const bool attributes = driverName != "GPX";
    for (const auto &[field, kind] : {std::pair{"ID", OFTInteger}, std::pair{"NAME", OFTString}}) {
        OGRFieldDefnH definition = OGR_Fld_Create(field, kind);
        if (attributes)
            OGR_L_CreateField(layer, definition, TRUE);
        OGR_Fld_Destroy(definition);
    }
    for (const TFixtureShape &shape : shapes) {
        OGRFeatureH feature = OGR_F_Create(OGR_L_GetLayerDefn(layer));
        if (attributes) {
            OGR_F_SetFieldInteger(feature, OGR_F_GetFieldIndex(feature, "ID"), shape.id);
            OGR_F_SetFieldString(feature, OGR_F_GetFieldIndex(feature, "NAME"), shape.name.toUtf8().constData());
        }
        QByteArray wkt = shape.wkt.toUtf8();
        // The parser moves this pointer past the text it has read, so it gets a copy and not the
        // byte array's own pointer.
        char *text = wkt.data();
        OGRGeometryH geometry = nullptr;
        OGR_G_CreateFromWkt(&text, reference, &geometry);
        // The feature takes ownership of the geometry, so destroying the feature frees both.
        OGR_F_SetGeometryDirectly(feature, geometry);
        const OGRErr written = OGR_L_CreateFeature(layer, feature);
        OGR_F_Destroy(feature);
        if (written != OGRERR_NONE)
            throw std::runtime_error("cannot write a shape to " + path.toStdString());
    }
    if (reference)
        OSRDestroySpatialReference(reference);
    // Closing writes out what is still buffered. A test may open the file only after this.
    GDALClose(dataset);
}
