/*
 * The layers named in the local layers file are put on the map control, and the handles it returns
 * are kept in List. Load first takes away the layers of the previous load, then opens and styles
 * the new ones one by one in file order. Remove and ZoomTo work from the stored handles. Without a
 * map control, loading, opening and zooming do nothing.
 */
#include "workstation/map/locallayers/MapLocalLayers.h"

#include "platform/debuglog/DebugLog.h"
#include "platform/folders/DataFolders.h"
#include "platform/inifile/IniFile.h"
#include "platform/mapcontrol/MapLayers.h"
#include "platform/mapcontrol/MapWinMap.h"
#include "platform/mapcontrol/VectorLayer.h"
#include "workstation/core/Messenger.h"
#include "workstation/map/locallayers/LocalLayerStyle.h"
#include "workstation/map/catalogue/MapCatalogue.h"

#include <QDir>
#include <QFileInfo>

// Both members refer to the owner's pointer variables, not to their present values, so a control
// set or reset later is noticed here. Those variables must outlive this object.
TMapLocalLayers::TMapLocalLayers(TMapWinMap *const &control, TMessenger *const &messenger)
    : control_(control), messenger_(messenger) {}

QString TMapLocalLayers::LayersPath() {
    return QFileInfo(MapCatalogue::CataloguePath(FindDataFolders().common)).dir().filePath(QStringLiteral("LMaps.ini"));
}

int TMapLocalLayers::Load(const QString &path) {
    if (!control_)
        return 0;
    if (List)
        Remove();
    else
        List = std::make_unique<TLocalLayerList>();
    const TMemIniFile file(path);
    for (const QString &section : file.ReadSection(QStringLiteral("LocalMaps"))) {
        const QString fileName = file.ReadString(section, QStringLiteral("FileName"), QString());
        // One file that fails does not stop the load; the following sections are still added.
        if (Add(file, section, fileName) == -1)
            messenger_->ShowMessage(tr("Не удалось открыть файл:") + fileName);
    }
    return 0;
}

int TMapLocalLayers::Add(const TCustomIniFile &file, const QString &section, const QString &fileName) {
    bool ogr = false;
    const int handle = Open(fileName, ogr);
    if (handle == -1)
        return -1;
    TMapLayers &layers = control_->Layers();
    // The handle has to be looked up by the kind of layer that Open reported.
    TVectorLayer *shapes = ogr ? layers.OgrLayer(handle) : layers.Shapefile(handle);
    ApplyLocalLayerStyle(file, section, *shapes);
    List->append({fileName, handle});
    return handle;
}

int TMapLocalLayers::Open(const QString &fileName, bool &isOgr) {
    if (!control_)
        return -1;
    // The extension is compared without regard to case, so "roads.shp" and "ROADS.SHP" both count
    // as shape files.
    isOgr = QFileInfo(fileName).suffix().toUpper() != QLatin1String("SHP");
    const int handle = control_->Layers().AddLayer(fileName, !isOgr, true);
    if (handle == -1)
        DebugLog(QStringLiteral("map layer ") + fileName + QStringLiteral(" not added: ") +
                 control_->Layers().LastError());
    return handle;
}

void TMapLocalLayers::ProjectionMismatch(int handle, bool &cancel, bool &reproject) {
    TMapLayers &layers = control_->Layers();
    // Shape files are reprojected; for other layers the user is told and both flags stay as they
    // came in.
    if (layers.Shapefile(handle)) {
        reproject = true;
        cancel = false;
        return;
    }
    messenger_->ShowMessage(tr("Layer projection doesn't match the projection of the map: ") +
                            layers.LayerFilename(handle));
}

void TMapLocalLayers::Remove() {
    if (!List)
        return;
    if (control_)
        for (const TLocalLayer &layer : std::as_const(*List))
            control_->Layers().RemoveLayer(layer.handle);
    List->clear();
}

void TMapLocalLayers::OpenProviderLayer() {
    const QString path = QDir(ProgramFolder()).filePath(QStringLiteral("prov.kml"));
    bool ogr = false;
    // The file is optional, so its absence is not logged as a failed layer.
    if (QFileInfo::exists(path))
        Open(path, ogr);
}

// A file that did not open has no entry in List, which would shift the rows after it. With five
// rows and four open layers nothing is zoomed.
void TMapLocalLayers::ZoomTo(int row, int rows) {
    if (control_ && List && List->size() == rows && row >= 0 && row < rows)
        control_->ZoomToLayer(List->at(row).handle);
}
