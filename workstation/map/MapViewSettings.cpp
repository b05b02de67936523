// The map view settings in the registry, the default borders that view-all
// shows, the dispatcher's vehicle pictures and the pixel-to-degrees helper.

#include "workstation/map/MapWindow2.h"

#include "platform/debuglog/DebugLog.h"
#include "platform/mapcontrol/MapWinMap.h"
#include "platform/registry/Registry.h"
#include "workstation/core/Messenger.h"
#include "workstation/core/Projector.h"
#include "workstation/map/CarImagesFile.h"
#include "workstation/map/MapGeometry.h"

#include <QLineEdit>

#include <array>
#include <cmath>

namespace {

// Used only to choose the root for reading; the values themselves are all under MapsKey.
const QString InterfaceKey = QStringLiteral("\\SOFTWARE\\Tovrin\\Kalvisto\\Disp\\Interface");
const QString MapsKey = QStringLiteral("\\SOFTWARE\\Tovrin\\Kalvisto\\Disp\\Maps");
// The order must match BorderValues and the reading in LoadDefaultBorders, because names and
// values are paired by index.
const std::array<QString, 4> BorderNames{QStringLiteral("Xmin"), QStringLiteral("Ymin"), QStringLiteral("Xmax"),
                                         QStringLiteral("Ymax")};
constexpr double DegreesPerRadian = 57.29577951308232;

// Each option has a bit of its own in MapBitOptions: the zoom bar, the scale bar and inertia
// together give 1 + 2 + 8 = 11. Changed numbers would misread settings already stored.
enum MapBit { ZoomBarBit = 1, ScaleBarBit = 2, AnimationBit = 4, InertiaBit = 8 };

std::array<double, 4> BorderValues(const TExtents &box) { return {box.xMin, box.yMin, box.xMax, box.yMax}; }

// The borders in degrees, written and then read back: the registry reports
// a failed write only in its debug log.
bool StoreBorders(const TExtents &borders) {
    const std::array<double, 4> values = BorderValues(borders);
    {
        // The block ends the writing object's life before the check opens the key with one of its
        // own.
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
        for (std::size_t i = 0; i < values.size(); ++i)
            if (check.ReadFloat(BorderNames[i]) != values[i])
                return false;
    } catch (const ERegistryException &) {
        return false;
    }
    return true;
}

} // namespace

void TIMapShowForm::SaveViewOptions() {
    DebugLog(QStringLiteral("SaveOptions") + QString::number(MapSourceMode));
    TRegistry registry(HKEY_CURRENT_USER);
    if (!registry.OpenKey(MapsKey, true))
        return;
    // The first value that can't be written ends the saving; those before it stay written.
    try {
        registry.WriteInteger(QStringLiteral("ViewMoveTail"), ShowTail ? 1 : 0);
        registry.WriteInteger(QStringLiteral("ViewZones"), ShowZones ? 1 : 0);
        registry.WriteInteger(QStringLiteral("ViewVectors"), ShowVectors ? 1 : 0);
        registry.WriteInteger(QStringLiteral("ViewCP"), ShowGeofences ? 1 : 0);
        registry.WriteInteger(QStringLiteral("ViewIcons"), ShowEventIcons ? 1 : 0);
        registry.WriteInteger(QStringLiteral("MapSource"), MapSourceMode);
        // The control is asked for its present state, as its bars may have changed since loading.
        // Without it, the bits read earlier are written back unchanged.
        if (MapWindow) {
            MapBitOptions = (MapWindow->ShowZoomBar() ? ZoomBarBit : 0) |
                            (MapWindow->ScalebarVisible() ? ScaleBarBit : 0) |
                            (MapWindow->AnimationOnZooming() == TMapWinMap::asOn ? AnimationBit : 0) |
                            (MapWindow->InertiaOnPanning() == TMapWinMap::asOn ? InertiaBit : 0);
        }
        registry.WriteInteger(QStringLiteral("MapBitOptions"), MapBitOptions);
        registry.WriteInteger(QStringLiteral("MapProvider"), TileProviderId());
        registry.WriteInteger(QStringLiteral("Zoom"), ZoomLevel());
        registry.WriteFloat(QStringLiteral("Lat"), MapWindow ? MapWindow->Latitude() : 0);
        registry.WriteFloat(QStringLiteral("Lon"), MapWindow ? MapWindow->Longitude() : 0);
        registry.WriteString(QStringLiteral("Town"), TownEdit->text());
    } catch (const ERegistryException &error) {
        DebugLog(QStringLiteral("map view settings not written: ") + error.Message());
    }
}

// The settings are applied in a fixed order, and the first value that is
// missing or of another type ends the reading: what came before stays
// applied, the rest keeps the window's state.
void TIMapShowForm::LoadViewOptions() {
    // Comes first, because the borders don't depend on the view settings and must be there even if
    // the reading below stops early.
    LoadDefaultBorders();
    TRegistry registry(TRegistry::ReadingRoot(InterfaceKey));
    if (!registry.OpenKeyReadOnly(MapsKey))
        return;
    // A missing value throws, so it isn't taken for "off"; the exception ends the whole reading.
    const auto flag = [&registry](const char *name) { return registry.ReadInteger(QLatin1String(name)) != 0; };
    try {
        ShowTail = flag("ViewMoveTail");
        ShowZones = flag("ViewZones");
        ShowVectors = flag("ViewVectors");
        ShowGeofences = flag("ViewCP");
        ShowEventIcons = flag("ViewIcons");
        // The five flags decide what is drawn, so the map is redrawn before the next values, which
        // may end the reading.
        RedrawMap();
        // Stored in the member first, because ApplyMapBitOptions takes the bits from there and
        // SaveViewOptions falls back on them.
        MapBitOptions = registry.ReadInteger(QStringLiteral("MapBitOptions"));
        ApplyMapBitOptions();
        SetMapSource(registry.ReadInteger(QStringLiteral("MapSource")));
        SetTileProvider(registry.ReadInteger(QStringLiteral("MapProvider")));
        SetZoomLevel(registry.ReadInteger(QStringLiteral("Zoom")));
        const double lat = registry.ReadFloat(QStringLiteral("Lat"));
        if (MapWindow)
            MapWindow->SetLatitude(float(lat));
        const double lon = registry.ReadFloat(QStringLiteral("Lon"));
        if (MapWindow)
            MapWindow->SetLongitude(float(lon));
        // Reached only when every value up to Lon could be read; a missing longitude also means no
        // provider layer.
        OpenProviderLayer();
        // The town alone may be missing without a line in the log.
        if (!registry.ValueExists(QStringLiteral("Town")))
            return;
        TownEdit->setText(registry.ReadString(QStringLiteral("Town")));
    } catch (const ERegistryException &error) {
        DebugLog(QStringLiteral("map view settings read up to: ") + error.Message());
    }
}

// The counterpart of the packing in SaveViewOptions: both must treat the same bit as the same
// option. Each option is set either way, so a cleared bit switches it off.
void TIMapShowForm::ApplyMapBitOptions() {
    if (!MapWindow)
        return;
    MapWindow->SetShowZoomBar(MapBitOptions & ZoomBarBit);
    MapWindow->SetScalebarVisible(MapBitOptions & ScaleBarBit);
    MapWindow->SetAnimationOnZooming(MapBitOptions & AnimationBit ? TMapWinMap::asOn : TMapWinMap::asOff);
    MapWindow->SetInertiaOnPanning(MapBitOptions & InertiaBit ? TMapWinMap::asOn : TMapWinMap::asOff);
}

// The borders stand apart from the view settings: each value is read on its
// own, and without all four there are none.
void TIMapShowForm::LoadDefaultBorders() {
    TRegistry registry(TRegistry::ReadingRoot(InterfaceKey));
    if (!registry.OpenKeyReadOnly(MapsKey))
        return;
    std::array<double, 4> values{};
    try {
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = registry.ReadFloat(BorderNames[i]);
    } catch (const ERegistryException &) {
        // A single missing border drops them all, and the members keep what they held before.
        return;
    }
    TExtents borders;
    borders.SetBounds(values[0], values[1], 0, values[2], values[3], 0);
    // Copies, because DegreesToProj converts in place and the degrees are still needed for
    // DefaultBorders.
    double x0 = borders.xMin, y0 = borders.yMin, x1 = borders.xMax, y1 = borders.yMax;
    if (!Projector || !MapGeometry::DegreesToProj(*Projector, x0, y0) ||
        !MapGeometry::DegreesToProj(*Projector, x1, y1))
        return;
    // Both forms are set together, and only after both corners could be converted, so they
    // describe the same area.
    DefaultBorders = borders;
    DefaultBordersProj = TExtents{x0, y0, x1, y1};
}

// Takes the current view as the new borders. They become degrees first, are stored, and only after
// a successful save replace the ones in memory, so a failed save leaves view-all as it was.
void TIMapShowForm::ActionSaveBorderAsDefaultExecute() {
    if (!MapWindow || !Projector)
        return;
    const TExtents view = GetViewExtents();
    double x0 = view.xMin, y0 = view.yMin, x1 = view.xMax, y1 = view.yMax, z = 0;
    // Both corners are converted in place from map coordinates to radians; a corner the projection
    // can't convert ends the command without a message.
    if (Projector->Inverse(x0, y0, z) != 0 || Projector->Inverse(x1, y1, z) != 0)
        return;
    TExtents borders{x0 * DegreesPerRadian, y0 * DegreesPerRadian, x1 * DegreesPerRadian, y1 * DegreesPerRadian};
    if (!StoreBorders(borders)) {
        Messenger->ShowError(tr("The borders of the maps could not be saved."));
        return;
    }
    DefaultBorders = borders;
    // The projected borders are worked out from the stored degrees, as LoadDefaultBorders does it,
    // so view-all shows the same area now and after the next start.
    double px0 = borders.xMin, py0 = borders.yMin, px1 = borders.xMax, py1 = borders.yMax;
    if (!MapGeometry::DegreesToProj(*Projector, px0, py0) || !MapGeometry::DegreesToProj(*Projector, px1, py1))
        return;
    DefaultBordersProj = TExtents{px0, py0, px1, py1};
    Messenger->ShowMessage(tr("The new borders of the maps is set!"));
}

// The borders' full width and as much height as the map's shape allows,
// centred on their vertical middle; without borders the view stays.
void TIMapShowForm::ActionViewAllExecute() {
    // The width is the divisor below, so a map without width is turned away here.
    if (!MapWindow || !DefaultBordersProj || MapWindow->width() <= 0)
        return;
    const TExtents &borders = *DefaultBordersProj;
    const float ratio = float(MapWindow->height()) / float(MapWindow->width());
    // On a map of 800 by 600 the ratio is 0.75, so borders 1000 wide give a height of 750. If they
    // reach from 0 to 400, the middle is 200 and the view runs from -175 to 575.
    const double h = (borders.xMax - borders.xMin) * ratio;
    const double cy = borders.yMax + (borders.yMin - borders.yMax) * 0.5;
    // A copy of the handler is kept while the control has none, so setting the extents doesn't
    // call it. It is put back first and then run by hand.
    const std::function<void()> changed = MapWindow->OnExtentsChanged;
    MapWindow->OnExtentsChanged = nullptr;
    SetViewExtents(borders.xMin, cy - h * 0.5, borders.xMax, cy + h * 0.5);
    MapWindow->OnExtentsChanged = changed;
    if (changed) {
        changed();
        changed();
    }
}

// Without a map control this gives default extents, so callers that need a real view check for the
// control themselves.
TExtents TIMapShowForm::GetViewExtents() const { return MapWindow ? MapWindow->Extents() : TExtents{}; }

void TIMapShowForm::SetViewExtents(double xMin, double yMin, double xMax, double yMax) {
    if (!MapWindow)
        return;
    TExtents box;
    box.SetBounds(xMin, yMin, 0, xMax, yMax, 0);
    MapWindow->SetExtents(box);
}

// PixelToProj fills px and py with map coordinates, which Inverse then turns into radians in
// place, so the order of the conditions matters. A result that isn't finite counts as failure, and
// lon and lat are written only on success.
bool TIMapShowForm::PixelToLatLon(double x, double y, double &lon, double &lat) const {
    double px = 0, py = 0, z = 0;
    if (!MapWindow || !Projector || !MapWindow->PixelToProj(x, y, px, py) || Projector->Inverse(px, py, z) != 0 ||
        !std::isfinite(px) || !std::isfinite(py))
        return false;
    lon = px * DegreesPerRadian;
    lat = py * DegreesPerRadian;
    return true;
}

// The file has to be named before SetCarImages can save anything; naming it also loads its
// pictures at once.
void TIMapShowForm::SetCarImagesFile(const QString &fileName) {
    carImagesFile_ = fileName;
    LoadCarImages();
}

void TIMapShowForm::SetCarImages(const QList<QImage> &pictures) {
    // The new pictures are in use even when saving fails; the failure only goes to the log. With
    // no file named they last as long as the window.
    VehicklesImage = pictures;
    if (!carImagesFile_.isEmpty() && !CarImagesFile::Save(carImagesFile_, VehicklesImage))
        DebugLog(QStringLiteral("vehicle pictures not saved: ") + carImagesFile_);
}

void TIMapShowForm::LoadCarImages() {
    if (carImagesFile_.isEmpty())
        return;
    // An empty result means the file gave no pictures, and the present ones stay.
    if (std::optional<QList<QImage>> pictures = CarImagesFile::Load(carImagesFile_))
        VehicklesImage = *pictures;
}
