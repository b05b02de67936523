/*
 * Keeps the map view's settings between sessions: display switches, map source, zoom, centre and
 * town in the registry, the vehicle pictures in a file. Load and Save work on the window's own
 * variables through the references in state_, so a value read here is at once the window's value.
 * The default borders live under the same key but are read and stored on their own, in degrees.
 * Their projected copy is what ViewAll shows, so LoadDefaultBorders or SaveBorderAsDefault must
 * have set it first.
 */
#include "workstation/map/view/MapViewSettings.h"

#include "platform/debuglog/DebugLog.h"
#include "platform/mapcontrol/MapWinMap.h"
#include "platform/registry/Registry.h"
#include "workstation/core/Messenger.h"
#include "workstation/core/Projector.h"
#include "workstation/map/overlay/CarImagesFile.h"
#include "workstation/map/geometry/MapGeometry.h"
#include "workstation/map/locallayers/MapLocalLayers.h"
#include "workstation/map/view/MapSources.h"

#include <QLineEdit>

#include <array>
#include <cmath>

namespace {

// Only chooses the root that is read from; the values themselves stand under MapsKey.
const QString InterfaceKey = QStringLiteral("\\SOFTWARE\\Tovrin\\Kalvisto\\Disp\\Interface");
const QString MapsKey = QStringLiteral("\\SOFTWARE\\Tovrin\\Kalvisto\\Disp\\Maps");
// The order must match BorderValues and the SetBounds call in LoadDefaultBorders, since names and
// values are paired by index alone.
const std::array<QString, 4> BorderNames{QStringLiteral("Xmin"), QStringLiteral("Ymin"), QStringLiteral("Xmax"),
                                         QStringLiteral("Ymax")};

// Bits of the stored MapBitOptions number: zoom bar and inertia on, the other two off, gives 1 + 8
// = 9. A changed value would give settings already stored another meaning.
enum MapBit { ZoomBarBit = 1, ScaleBarBit = 2, AnimationBit = 4, InertiaBit = 8 };

std::array<double, 4> BorderValues(const TExtents &box) { return {box.xMin, box.yMin, box.xMax, box.yMax}; }

// The borders in degrees, written and then read back: the registry reports
// a failed write only in its debug log.
bool StoreBorders(const TExtents &borders) {
    const std::array<double, 4> values = BorderValues(borders);
    {
        // The block ends this registry object before the check opens the key, so the comparison
        // below goes through a key opened anew.
        TRegistry registry(HKEY_CURRENT_USER);
        if (!registry.OpenKey(MapsKey, true))
            return false;
        try {
            for (std::size_t i = 0; i < values.size(); ++i)
                registry.WriteFloat(BorderNames[i], values[i]);
        } catch (const ERegistryException &) {
            return false;
        }
    }
    TRegistry check(HKEY_CURRENT_USER);
    try {
        if (!check.OpenKeyReadOnly(MapsKey))
            return false;
        // The comparison is exact, without tolerance. A NaN border differs even from itself and so
        // counts as not stored.
        for (std::size_t i = 0; i < values.size(); ++i)
            if (check.ReadFloat(BorderNames[i]) != values[i])
                return false;
    } catch (const ERegistryException &) {
        return false;
    }
    return true;
}

} // namespace

// The control, projector and messenger are held as references to the owner's pointers, so one
// created or dropped later is seen here without notice. Those pointers and the variables behind
// state must outlive this object.
TMapViewSettings::TMapViewSettings(TMapWinMap *const &control, const std::unique_ptr<TProjector> &projector,
                                   TMessenger *const &messenger, TMapSources &sources, TMapLocalLayers &layers,
                                   const TViewSettingsState &state, std::function<void()> redraw)
    : control_(control), projector_(projector), messenger_(messenger), sources_(sources), layers_(layers),
      state_(state), redraw_(std::move(redraw)) {}

// The values are written one by one, so a failing write leaves the earlier ones new and the later
// ones as they were. Load stops at the first value it cannot read, which makes each name and type
// written here part of what Load depends on.
void TMapViewSettings::Save() {
    DebugLog(QStringLiteral("SaveOptions") + QString::number(state_.MapSourceMode));
    TRegistry registry(HKEY_CURRENT_USER);
    if (!registry.OpenKey(MapsKey, true))
        return;
    try {
        registry.WriteInteger(QStringLiteral("ViewMoveTail"), state_.ShowTail ? 1 : 0);
        registry.WriteInteger(QStringLiteral("ViewZones"), state_.ShowZones ? 1 : 0);
        registry.WriteInteger(QStringLiteral("ViewVectors"), state_.ShowVectors ? 1 : 0);
        registry.WriteInteger(QStringLiteral("ViewCP"), state_.ShowGeofences ? 1 : 0);
        registry.WriteInteger(QStringLiteral("ViewIcons"), state_.ShowEventIcons ? 1 : 0);
        registry.WriteInteger(QStringLiteral("MapSource"), state_.MapSourceMode);
        if (control_) {
            // The control is asked for its present state, as its bars and animation may differ
            // from the number last loaded. Without a control the number already held is written
            // back.
            state_.MapBitOptions = (control_->ShowZoomBar() ? ZoomBarBit : 0) |
                            (control_->ScalebarVisible() ? ScaleBarBit : 0) |
                            (control_->AnimationOnZooming() == TMapWinMap::asOn ? AnimationBit : 0) |
                            (control_->InertiaOnPanning() == TMapWinMap::asOn ? InertiaBit : 0);
        }
        registry.WriteInteger(QStringLiteral("MapBitOptions"), state_.MapBitOptions);
        registry.WriteInteger(QStringLiteral("MapProvider"), sources_.TileProviderId());
        registry.WriteInteger(QStringLiteral("Zoom"), sources_.ZoomLevel());
        registry.WriteFloat(QStringLiteral("Lat"), control_ ? control_->Latitude() : 0);
        registry.WriteFloat(QStringLiteral("Lon"), control_ ? control_->Longitude() : 0);
        registry.WriteString(QStringLiteral("Town"), state_.Town->text());
    } catch (const ERegistryException &error) {
        DebugLog(QStringLiteral("map view settings not written: ") + error.Message());
    }
}

// The settings are applied in a fixed order, and the first value that is
// missing or of another type ends the reading: what came before stays
// applied, the rest keeps the window's state.
void TMapViewSettings::Load() {
    // Comes first and opens the key for itself, so the borders are loaded even when a view setting
    // below is missing.
    LoadDefaultBorders();
    TRegistry registry(TRegistry::ReadingRoot(InterfaceKey));
    if (!registry.OpenKeyReadOnly(MapsKey))
        return;
    // Any number other than 0 counts as on. A missing value throws out of the lambda into the
    // catch below, so it must be called only inside the try.
    const auto flag = [&registry](const char *name) { return registry.ReadInteger(QLatin1String(name)) != 0; };
    try {
        state_.ShowTail = flag("ViewMoveTail");
        state_.ShowZones = flag("ViewZones");
        state_.ShowVectors = flag("ViewVectors");
        state_.ShowGeofences = flag("ViewCP");
        state_.ShowEventIcons = flag("ViewIcons");
        // Reached only when all five switches were read, so one redraw shows them together.
        redraw_();
        state_.MapBitOptions = registry.ReadInteger(QStringLiteral("MapBitOptions"));
        ApplyMapBitOptions();
        sources_.SetMapSource(registry.ReadInteger(QStringLiteral("MapSource")));
        sources_.SetTileProvider(registry.ReadInteger(QStringLiteral("MapProvider")));
        sources_.SetZoomLevel(registry.ReadInteger(QStringLiteral("Zoom")));
        // Read into a local first: if the value is missing, the exception comes before the control
        // is touched and its latitude stays.
        const double lat = registry.ReadFloat(QStringLiteral("Lat"));
        if (control_)
            control_->SetLatitude(float(lat));
        const double lon = registry.ReadFloat(QStringLiteral("Lon"));
        if (control_)
            control_->SetLongitude(float(lon));
        // Comes after source, provider, zoom and position are set; a value missing before this
        // point means the layer is not opened here.
        layers_.OpenProviderLayer();
        // A missing town is tested for instead of thrown, so it ends the reading without a line in
        // the debug log.
        if (!registry.ValueExists(QStringLiteral("Town")))
            return;
        state_.Town->setText(registry.ReadString(QStringLiteral("Town")));
    } catch (const ERegistryException &error) {
        DebugLog(QStringLiteral("map view settings read up to: ") + error.Message());
    }
}

// The reverse of the packing in Save: 5 turns the zoom bar and the zoom animation on and the scale
// bar and inertia off. All four are set each time, so a clear bit switches off what was on.
void TMapViewSettings::ApplyMapBitOptions() {
    if (!control_)
        return;
    control_->SetShowZoomBar(state_.MapBitOptions & ZoomBarBit);
    control_->SetScalebarVisible(state_.MapBitOptions & ScaleBarBit);
    control_->SetAnimationOnZooming(state_.MapBitOptions & AnimationBit ? TMapWinMap::asOn : TMapWinMap::asOff);
    control_->SetInertiaOnPanning(state_.MapBitOptions & InertiaBit ? TMapWinMap::asOn : TMapWinMap::asOff);
}

// The borders stand apart from the view settings: each value is read on its
// own, and without all four there are none.
void TMapViewSettings::LoadDefaultBorders() {
    TRegistry registry(TRegistry::ReadingRoot(InterfaceKey));
    if (!registry.OpenKeyReadOnly(MapsKey))
        return;
    // All four values are gathered before the state is touched, so an incomplete set leaves the
    // present borders alone.
    std::array<double, 4> values{};
    try {
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = registry.ReadFloat(BorderNames[i]);
    } catch (const ERegistryException &) {
        return;
    }
    TExtents borders;
    borders.SetBounds(values[0], values[1], 0, values[2], values[3], 0);
    // DegreesToProj converts its arguments in place, so it gets copies and the box keeps its
    // degrees.
    double x0 = borders.xMin, y0 = borders.yMin, x1 = borders.xMax, y1 = borders.yMax;
    if (!projector_ || !MapGeometry::DegreesToProj(*projector_, x0, y0) ||
        !MapGeometry::DegreesToProj(*projector_, x1, y1))
        return;
    // Both forms are set only after both corners were converted, so here they always describe the
    // same box.
    state_.DefaultBorders = borders;
    state_.DefaultBordersProj = TExtents{x0, y0, x1, y1};
}

void TMapViewSettings::SaveBorderAsDefault() {
    if (!control_ || !projector_)
        return;
    const TExtents view = control_->Extents();
    double x0 = view.xMin, y0 = view.yMin, x1 = view.xMax, y1 = view.yMax, z = 0;
    // Inverse returns 0 on success and gives radians in place, hence the factor below. The z is
    // only there to be passed.
    if (projector_->Inverse(x0, y0, z) != 0 || projector_->Inverse(x1, y1, z) != 0)
        return;
    TExtents borders{x0 * DegreesPerRadian, y0 * DegreesPerRadian, x1 * DegreesPerRadian, y1 * DegreesPerRadian};
    // Storing comes before the change of state: when it fails, view-all goes on showing the old
    // borders.
    if (!StoreBorders(borders)) {
        messenger_->ShowError(tr("The borders of the maps could not be saved."));
        return;
    }
    state_.DefaultBorders = borders;
    // The projected box is computed from the degrees, not copied from the view, which is the same
    // way LoadDefaultBorders gets it.
    double px0 = borders.xMin, py0 = borders.yMin, px1 = borders.xMax, py1 = borders.yMax;
    if (!MapGeometry::DegreesToProj(*projector_, px0, py0) || !MapGeometry::DegreesToProj(*projector_, px1, py1))
        return;
    state_.DefaultBordersProj = TExtents{px0, py0, px1, py1};
    messenger_->ShowMessage(tr("The new borders of the maps is set!"));
}

// The borders' full width and as much height as the map's shape allows,
// centred on their vertical middle; without borders the view stays.
void TMapViewSettings::ViewAll() {
    // The width check also keeps the ratio below from dividing by zero.
    if (!control_ || !state_.DefaultBordersProj || control_->width() <= 0)
        return;
    const TExtents &borders = *state_.DefaultBordersProj;
    // On a map of 800 by 600 the ratio is 0.75, so borders 1000 wide get a height of 750. With
    // yMin 100 and yMax 500 the middle is 300 and the box runs from -75 to 675. Borders taller
    // than 750 would be cut at top and bottom.
    const float ratio = float(control_->height()) / float(control_->width());
    const double h = (borders.xMax - borders.xMin) * ratio;
    const double cy = borders.yMax + (borders.yMin - borders.yMax) * 0.5;
    // The handler is taken off while the box is set, so that nothing is reported from inside
    // SetExtents. It must be put back before it is called below.
    const std::function<void()> changed = control_->OnExtentsChanged;
    control_->OnExtentsChanged = nullptr;
    TExtents box;
    box.SetBounds(borders.xMin, cy - h * 0.5, 0, borders.xMax, cy + h * 0.5, 0);
    control_->SetExtents(box);
    control_->OnExtentsChanged = changed;
    if (changed) {
        changed();
        changed();
    }
}

void TMapViewSettings::SetCarImagesFile(const QString &fileName) {
    carImagesFile_ = fileName;
    LoadCarImages();
}

// The pictures are in use even when saving fails, which is only logged. Without a file name they
// last only as long as the window's state.
void TMapViewSettings::SetCarImages(const QList<QImage> &pictures) {
    state_.VehiclePictures = pictures;
    if (!carImagesFile_.isEmpty() && !CarImagesFile::Save(carImagesFile_, state_.VehiclePictures))
        DebugLog(QStringLiteral("vehicle pictures not saved: ") + carImagesFile_);
}

void TMapViewSettings::LoadCarImages() {
    if (carImagesFile_.isEmpty())
        return;
    // An empty optional leaves the present pictures; a loaded list replaces them even if it is
    // empty.
    if (std::optional<QList<QImage>> pictures = CarImagesFile::Load(carImagesFile_))
        state_.VehiclePictures = *pictures;
}
