#pragma once

#include "platform/mapcontrol/MapView.h"

#include <QCoreApplication>
#include <QImage>
#include <QList>

#include <functional>
#include <memory>
#include <optional>

class QLineEdit;
class TMapLocalLayers;
class TMapSources;
class TMapWinMap;
class TMessenger;
class TProjector;

// The window's switches and values that the view settings keep.
struct TViewSettingsState {
    bool &ShowTail;
    bool &ShowZones;
    bool &ShowVectors;
    bool &ShowGeofences;
    bool &ShowEventIcons;
    int &MapSourceMode;
    int &MapBitOptions;
    // The view shown by view-all, in degrees and in the map's metres.
    std::optional<TExtents> &DefaultBorders;
    std::optional<TExtents> &DefaultBordersProj;
    QList<QImage> &VehiclePictures;
    QLineEdit *const &Town;
};

// The map view settings in the registry, the default borders that view-all
// shows and the dispatcher's vehicle pictures file.
class TMapViewSettings {
    Q_DECLARE_TR_FUNCTIONS(TMapViewSettings)

public:
    TMapViewSettings(TMapWinMap *const &control, const std::unique_ptr<TProjector> &projector,
                     TMessenger *const &messenger, TMapSources &sources, TMapLocalLayers &layers,
                     const TViewSettingsState &state, std::function<void()> redraw);

    void Load();
    void Save();
    void SaveBorderAsDefault();
    void ViewAll();
    // The dispatcher's pictures file; its pictures replace the present ones.
    void SetCarImagesFile(const QString &fileName);
    void SetCarImages(const QList<QImage> &pictures);
    void LoadCarImages();

private:
    void ApplyMapBitOptions();
    void LoadDefaultBorders();

    TMapWinMap *const &control_;
    const std::unique_ptr<TProjector> &projector_;
    TMessenger *const &messenger_;
    TMapSources &sources_;
    TMapLocalLayers &layers_;
    TViewSettingsState state_;
    std::function<void()> redraw_;
    QString carImagesFile_;
};
