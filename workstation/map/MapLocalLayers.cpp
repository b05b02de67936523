// The dispatcher's local vector layers on the map: read from the local
// layers file, styled from its sections, replaced as a whole on every reload.

#include "workstation/map/MapWindow2.h"

#include "platform/debuglog/DebugLog.h"
#include "platform/folders/DataFolders.h"
#include "platform/inifile/IniFile.h"
#include "platform/mapcontrol/MapLayers.h"
#include "platform/mapcontrol/MapWinMap.h"
#include "platform/mapcontrol/VectorLayer.h"
#include "workstation/core/Messenger.h"
#include "workstation/map/LocalLayerStyle.h"

#include <QDir>
#include <QFileInfo>

QString TIMapShowForm::LocalLayersPath() {
    return QFileInfo(CataloguePath()).dir().filePath(QStringLiteral("LMaps.ini"));
}

// Each key under LocalMaps names a section of its own, which holds the layer's FileName and its
// styling. A file that fails to open is reported and the loop goes on to the next. The result is 0
// in every case, so callers can't tell from it whether layers were added.
int TIMapShowForm::LoadLocalLayers(const QString &path) {
    if (!MapWindow)
        return 0;
    // The old layers must leave the map control before new ones come: their handles are kept only
    // in this list.
    if (LocalLayerList)
        RemoveLocalLayers();
    else
        LocalLayerList = std::make_unique<TLocalLayerList>();
    const TMemIniFile file(path);
    for (const QString &section : file.ReadSection(QStringLiteral("LocalMaps"))) {
        const QString fileName = file.ReadString(section, QStringLiteral("FileName"), QString());
        if (AddLocalLayer(file, section, fileName) == -1)
            Messenger->ShowMessage(tr("Не удалось открыть файл:") + fileName);
    }
    return 0;
}

// Returns the new handle, or -1 when nothing was opened. Only an opened layer enters
// LocalLayerList, so RemoveLocalLayers never meets a handle of -1.
int TIMapShowForm::AddLocalLayer(const TCustomIniFile &file, const QString &section, const QString &fileName) {
    bool ogr = false;
    const int handle = OpenLayer(fileName, ogr);
    if (handle == -1)
        return -1;
    TMapLayers &layers = MapWindow->Layers();
    // The handle is looked up as the kind that OpenLayer chose, since the two kinds come from
    // different accessors.
    TVectorLayer *shapes = ogr ? layers.OgrLayer(handle) : layers.Shapefile(handle);
    ApplyLocalLayerStyle(file, section, *shapes);
    LocalLayerList->append({fileName, handle});
    return handle;
}

int TIMapShowForm::OpenLayer(const QString &fileName, bool &isOgr) {
    if (!MapWindow)
        return -1;
    // The suffix alone decides, in either case: "roads.shp" and "ROADS.SHP" give false, "area.kml"
    // gives true. Without a map control isOgr keeps the caller's value.
    isOgr = QFileInfo(fileName).suffix().toUpper() != QLatin1String("SHP");
    const int handle = MapWindow->Layers().AddLayer(fileName, !isOgr, true);
    if (handle == -1)
        DebugLog(QStringLiteral("map layer ") + fileName + QStringLiteral(" not added: ") +
                 MapWindow->Layers().LastError());
    return handle;
}

// A shapefile is reprojected without a question. For other layers the dispatcher gets a message,
// and both flags stay as the caller set them.
void TIMapShowForm::MapWindowProjectionMismatch(QObject *, int handle, bool &cancel, bool &reproject) {
    TMapLayers &layers = MapWindow->Layers();
    if (layers.Shapefile(handle)) {
        reproject = true;
        cancel = false;
        return;
    }
    Messenger->ShowMessage(tr("Layer projection doesn't match the projection of the map: ") +
                           layers.LayerFilename(handle));
}

void TIMapShowForm::RemoveLocalLayers() {
    if (!LocalLayerList)
        return;
    if (MapWindow)
        for (const TLocalLayer &layer : std::as_const(*LocalLayerList))
            MapWindow->Layers().RemoveLayer(layer.handle);
    // Only the entries go; the list object stays for LoadLocalLayers to fill again.
    LocalLayerList->clear();
}

// The optional provider layer beside the program: unstyled, and not one of
// the local layers, so their reloads leave it.
void TIMapShowForm::OpenProviderLayer() {
    const QString path = QDir(ProgramFolder()).filePath(QStringLiteral("prov.kml"));
    bool ogr = false;
    // The layer is optional, so its absence is checked first and leaves no line in the debug log.
    if (QFileInfo::exists(path))
        OpenLayer(path, ogr);
}
