// Geofences shaped on the map: a new zone proposed around a point and
// completed in the properties dialog, and the handles on the points of the
// zone being edited.
#include "workstation/map/geofences/ZoneMapEditing.h"

#include "workstation/core/Messenger.h"
#include "workstation/map/geometry/MapGeometry.h"
#include "workstation/map/geofences/ZoneCtrlPoints.h"
#include "workstation/map/geofences/ZoneMapView.h"
#include "workstation/map/geofences/ZonePropUnit.h"
#include "workstation/map/geofences/ZoneStore.h"

#include <QAction>
#include <QComboBox>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>

namespace {


// The help panel goes away when clicked and keeps the map's width.
class THelpPanelWatch : public QObject {
public:
    // A child of the panel, so it goes when the panel goes. Only the panel is watched from here
    // on; ShowHelp adds the map.
    THelpPanelWatch(QLabel *panel, std::function<void()> fit) : QObject(panel), panel_(panel), fit_(std::move(fit)) {
        panel->installEventFilter(this);
    }

protected:
    // The panel's own resize is left out, since fitting sets its geometry and would call for
    // another fit. Returning false lets each event go on to its widget, so the map still handles
    // its resize.
    bool eventFilter(QObject *watched, QEvent *event) override {
        if (watched == panel_ && event->type() == QEvent::MouseButtonRelease)
            panel_->hide();
        else if (watched != panel_ && event->type() == QEvent::Resize && panel_->isVisible())
            fit_();
        return false;
    }

private:
    QLabel *panel_;
    std::function<void()> fit_;
};

QAction *ZoneAction(QWidget *owner, const char *objectName) {
    auto *action = new QAction(owner);
    action->setObjectName(QString::fromLatin1(objectName));
    return action;
}

} // namespace

// The end iterator means that no zone is being edited, and the other methods test for it. The
// actions and the panel are children of the window, which deletes them. The actions have no text
// until Retranslate is called.
TZoneMapEditing::TZoneMapEditing(QWidget *window, TZoneStore &store, TZoneMapView &view)
    : EditedZone(store.Zones().end()), HelpPanel(new QLabel(window)),
      ActionAddCircleZone(ZoneAction(window, "ActionAddCircleZone")),
      ActionAddPolygonZone(ZoneAction(window, "ActionAddPolygonZone")),
      ActionAddUserPointAtCursor(ZoneAction(window, "ActionAddUserPointAtCursor")),
      ActionShowCPoints(ZoneAction(window, "ActionShowCPoints")), window_(window), store_(store), view_(view) {
    ActionShowCPoints->setCheckable(true);
    ActionShowCPoints->setChecked(ShowGeofences);
    connect(ActionAddCircleZone, &QAction::triggered, this, [this] { AddZoneOnMap(false, TZone::Circle); });
    connect(ActionAddPolygonZone, &QAction::triggered, this, [this] { AddZoneOnMap(false, TZone::Polygon); });
    connect(ActionAddUserPointAtCursor, &QAction::triggered, this, [this] { AddZoneOnMap(true, TZone::Circle); });
    // Qt has already flipped the check mark when this runs; the flag is what counts, and
    // UpdateZoneActions sets the mark to match it. setChecked does not emit triggered, so this
    // handler is not entered again.
    connect(ActionShowCPoints, &QAction::triggered, this, [this] {
        ShowGeofences = !ShowGeofences;
        UpdateZoneActions();
        view_.RedrawMap();
    });

    HelpPanel->setObjectName(QStringLiteral("HelpPanel"));
    HelpPanel->setWordWrap(true);
    HelpPanel->hide();
    HelpPanel->setAutoFillBackground(true);
    HelpPanel->setBackgroundRole(QPalette::ToolTipBase);
    HelpPanel->setForegroundRole(QPalette::ToolTipText);
    HelpPanel->setMargin(6);
    helpWatch_ = new THelpPanelWatch(HelpPanel, [this] { FitHelpPanel(); });
}

// The handles go with their packs, unless the map control took them first.
TZoneMapEditing::~TZoneMapEditing() = default;

void TZoneMapEditing::Retranslate() {
    ActionAddCircleZone->setText(tr("Add circle geofence"));
    ActionAddPolygonZone->setText(tr("Add polygon geofence"));
    ActionAddUserPointAtCursor->setText(tr("Add user object"));
    ActionShowCPoints->setText(tr("Geofences"));
}

void TZoneMapEditing::UpdateZoneActions() { ActionShowCPoints->setChecked(ShowGeofences); }

void TZoneMapEditing::SetupZoneDialog(TZonePropForm &dialog) const {
    if (SetupLookup)
        SetupLookup(dialog);
}

bool TZoneMapEditing::ShowZoneDialog(TZonePropForm &dialog) {
    // When RunZoneDialog is set, its answer stands in for showing the dialog.
    if (RunZoneDialog)
        return RunZoneDialog(dialog);
    return dialog.exec() == QDialog::Accepted;
}

// Works out a place, lets the user complete the zone in the dialog, and only then touches the
// store and the handles. Every early return, from a view without corners to a cancelled dialog or
// a centre that cannot be read, leaves the zone edited so far as it was.
void TZoneMapEditing::AddZoneOnMap(bool atCursor, int type) {
    double west = 0, south = 0, east = 0, north = 0;
    if (!view_.ViewCornersRadians(west, south, east, north))
        return;
    const float w = float((east - west) * DegreesPerRadian);
    const float h = float((north - south) * DegreesPerRadian);
    double lon = 0, lat = 0;
    // Without a clicked point the middle of the view is taken: a west edge at 30 degrees and a
    // width of 2 give a longitude of 31.
    if (!atCursor || !view_.ClickedPointLatLon(lon, lat)) {
        lon = west * DegreesPerRadian + w / 2;
        lat = south * DegreesPerRadian + h / 2;
    }

    TZonePropForm dialog(window_, Messenger());
    SetupZoneDialog(dialog);
    dialog.LattEdit->setText(MapGeometry::LatCoordText(0, float(lat)));
    dialog.LongEdit->setText(MapGeometry::LonCoordText(0, float(lon)));
    dialog.TypeCombo->setCurrentIndex(type);
    dialog.TypeCombo->setEnabled(true);
    dialog.TypeComboClick();
    dialog.PictComb->setCurrentIndex(0);
    if (!ShowZoneDialog(dialog))
        return;
    try {
        // Overwrites the proposed place with the one in the dialog, which the user may have
        // changed.
        dialog.GetCentre(lon, lat);
    } catch (const EZoneCentreError &error) {
        Messenger().ShowError(error.Text);
        return;
    }

    TZone zone;
    zone.Points.reserve(100);
    // The type comes from the dialog, not from `type`, as the box was enabled for choosing. Its
    // entries must therefore stand in the order of the TZone type values.
    zone.Type = quint32(dialog.TypeCombo->currentIndex());
    if (zone.Type == TZone::Polygon) {
        // A quarter of the view to each side makes a rectangle half as high and half as wide as
        // the view. With a view 0.4 degrees high and 0.8 wide, the corners lie 0.1 and 0.2 from
        // the centre. They run south-west, south-east, north-east, north-west, so that the edges
        // do not cross.
        const double dLat = h / 4, dLon = w / 4;
        zone.Points = {{lat - dLat, lon - dLon, 0}, {lat - dLat, lon + dLon, 1}, {lat + dLat, lon + dLon, 2},
                       {lat + dLat, lon - dLon, 3}};
    } else {
        zone.Points.push_back({lat, lon, 0});
    }
    // The zone edited so far is left: its handles would otherwise stay on
    // the map bound to it while the new zone is the edited one.
    HideCtrlPoints();
    CtrlPointPackCount = 0;
    HideHelp();
    // The zone goes into the store first, and the dialog then fills the stored one; `zone` has
    // been moved from and is not used again.
    EditedZone = store_.Add(std::move(zone));
    dialog.SaveToZone(nullptr, EditedZone->second);
    view_.UpdateZoneScreenPoints(EditedZone->second);
    view_.RedrawMap();
    if (OnZonesChanged)
        OnZonesChanged(window_);
    if (OnZoneAdded)
        OnZoneAdded(window_);
}

// The old handles are hidden first because the layout shows packs but hides no surplus ones: after
// a zone of six points, packs 4 and 5 would stay on the map beside a zone of four. The end
// iterator ends the editing and takes the help away.
void TZoneMapEditing::BeginZoneEdit(TZonesList::iterator zone) {
    if (EditedZone != store_.Zones().end())
        HideCtrlPoints();
    EditedZone = zone;
    if (zone == store_.Zones().end()) {
        HideHelp();
        view_.RedrawMap();
        return;
    }
    LayOutCtrlPoints(zone);
    switch (zone->second.Type) {
    case TZone::Polygon:
        ShowHelp(tr("Change of the form of zone is performed by dragging its nodes. To delete a node, click on it "
                    "with the mouse while holding down the 'Ctrl' keyboard."));
        break;
    case TZone::Circle:
        ShowHelp(tr("To move the geofence drag the control point at the center of the. To delete a geozone, click "
                    "on it with the mouse while holding down the 'Ctrl' keyboard."));
        break;
    default:
        ShowHelp(QString());
    }
    view_.RedrawMap();
}

// BeginZoneEdit hides the handles only if a zone was being edited; the call at the end covers the
// other case.
void TZoneMapEditing::EndZoneEditing() {
    BeginZoneEdit(store_.Zones().end());
    CtrlPointPackCount = 0;
    HideCtrlPoints();
}

// Sets the iterator without comparing or following the old one, so it can be called when the
// edited zone is already gone from the store. Unlike EndZoneEditing it does not redraw the map.
void TZoneMapEditing::Release() {
    EditedZone = store_.Zones().end();
    CtrlPointPackCount = 0;
    HideCtrlPoints();
    // Its help would tell how to drag handles that are gone.
    HideHelp();
}

void TZoneMapEditing::LayOutCtrlPoints(TZonesList::iterator zone) {
    if (zone == store_.Zones().end() || zone->second.Points.empty())
        return;
    TZone &shape = zone->second;
    const int n = int(shape.Points.size());
    // Set even when there is no map control and so no packs; that is why the methods that use the
    // count also check how many packs there are.
    CtrlPointPackCount = n;
    for (int i = 0; i < n; ++i)
        shape.Points[i].Index = i;
    // Without the map control there is nowhere to put handles.
    QWidget *map = view_.MapControl();
    if (!map)
        return;
    // Packs are kept and used again for the next zone, and new ones are added at the end. The
    // handlers hold the pack's position, not a point or a zone, and CtrlPointTarget looks up what
    // it serves at the time of the event.
    while (int(CtrlPointPacks.size()) < n) {
        auto pack = std::make_unique<TCPDoublePack>(map);
        const int index = int(CtrlPointPacks.size());
        connect(pack->Node, &TZoneCtrlPoint::OnMoved, this, [this, index] { CtrlPointDropped(index, TCPDoublePack::Vertex); });
        connect(pack->Middle, &TZoneCtrlPoint::OnMoved, this,
                [this, index] { CtrlPointDropped(index, TCPDoublePack::Midpoint); });
        connect(pack->Node, &TZoneCtrlPoint::OnCtrlClick, this, [this, index] { CtrlPointCtrlClicked(index); });
        CtrlPointPacks.push_back(std::move(pack));
    }
    for (int i = 0; i < n; ++i) {
        TCPDoublePack &pack = *CtrlPointPacks[i];
        pack.ZoneKey = zone->first;
        pack.PointIndex = i;
        // Shows both handles, so the middle one has to be hidden after this call. The pack still
        // counts as visible for a circle, where only the handle on the point is seen.
        pack.SetVisible(true);
        // Only a polygon's edges take new vertices.
        pack.Middle->setVisible(shape.Type == TZone::Polygon);
    }
    // The handles are placed from the screen points, which must be worked out first.
    view_.UpdateZoneScreenPoints(shape);
    PlaceCtrlPoints(zone);
}

void TZoneMapEditing::PlaceCtrlPoints(TZonesList::iterator zone) {
    if (zone == store_.Zones().end() || CtrlPointPackCount == 0 || int(CtrlPointPacks.size()) < CtrlPointPackCount ||
        CtrlPointPacks.front()->ZoneKey != zone->first)
        return;
    // A point that does not project has no pixel; the handles stay put.
    const std::vector<QPoint> &pixels = zone->second.ScreenPoints;
    // One pixel more than there are points is required, because the last pack reads the entry
    // after its own: four points need five pixels, and pack 3 uses entries 3 and 4. With any other
    // number no handle is moved.
    if (pixels.size() != size_t(CtrlPointPackCount) + 1)
        return;
    for (int i = 0; i < CtrlPointPackCount; ++i)
        CtrlPointPacks[i]->Place(pixels[i], pixels[i + 1]);
}

void TZoneMapEditing::HideCtrlPoints() {
    for (const std::unique_ptr<TCPDoublePack> &pack : CtrlPointPacks)
        pack->SetVisible(false);
}

bool TZoneMapEditing::CtrlPointsShown() const {
    // HideCtrlPoints leaves the count as it is, so the count alone does not tell; the first pack
    // speaks for the rest.
    return CtrlPointPackCount > 0 && !CtrlPointPacks.empty() && CtrlPointPacks.front()->Visible();
}

// The edited zone's point that a shown pack serves; none for a handle left
// over from another zone or from before the points changed.
TZonePoint *TZoneMapEditing::CtrlPointTarget(int packIndex) {
    if (EditedZone == store_.Zones().end() || packIndex < 0 || packIndex >= CtrlPointPackCount ||
        packIndex >= int(CtrlPointPacks.size()))
        return nullptr;
    const TCPDoublePack &pack = *CtrlPointPacks[packIndex];
    TZonePointsList &points = EditedZone->second.Points;
    if (!pack.Visible() || pack.ZoneKey != EditedZone->first || pack.PointIndex >= int(points.size()))
        return nullptr;
    return &points[pack.PointIndex];
}

void TZoneMapEditing::CtrlPointDropped(int packIndex, int kind) {
    TZonePoint *point = CtrlPointTarget(packIndex);
    // A drop changes the zone only while ListDeleteAction is set and gives an action.
    if (!point || !ListDeleteAction || !ListDeleteAction())
        return;
    const TCPDoublePack &pack = *CtrlPointPacks[packIndex];
    const TZoneCtrlPoint *handle = kind == TCPDoublePack::Vertex ? pack.Node.data() : pack.Middle.data();
    double lon = 0, lat = 0;
    // The place is the handle's centre, matching how Place puts it: a handle 14 pixels wide at x
    // 93 stands for pixel 100.
    if (!handle || !view_.PixelToLatLon(handle->x() + handle->width() / 2, handle->y() + handle->height() / 2, lon, lat))
        return;
    TZone &zone = EditedZone->second;
    if (kind == TCPDoublePack::Midpoint) {
        HideCtrlPoints();
        // The new point goes behind the one the pack serves: dropping the middle handle of point 1
        // makes a new point 2, and the old point 2 becomes 3. For the last point it is added at
        // the end, on the closing edge. The insert may move the points in memory, so `point` is
        // not used in this branch.
        zone.Points.insert(zone.Points.begin() + pack.PointIndex + 1, TZonePoint{lat, lon, pack.PointIndex + 1});
        LayOutCtrlPoints(EditedZone);
    } else {
        point->Lat = lat;
        point->Lon = lon;
        view_.UpdateZoneScreenPoints(zone);
        PlaceCtrlPoints(EditedZone);
    }
    view_.RedrawMap();
}

void TZoneMapEditing::CtrlPointCtrlClicked(int packIndex) {
    if (!CtrlPointTarget(packIndex))
        return;
    TZone &zone = EditedZone->second;
    // A circle has no vertex to spare, so Ctrl-click asks for the whole zone to be deleted. `zone`
    // may be gone after the trigger, hence the return right behind it.
    if (zone.Type != TZone::Polygon) {
        // The list deletes the zone selected there, which is the edited one.
        if (QAction *deleteZone = ListDeleteAction ? ListDeleteAction() : nullptr)
            deleteZone->trigger();
        return;
    }
    // A polygon of four points may lose one and keep three; one of three is left as it is.
    if (zone.Points.size() < 4) {
        Messenger().ShowMessage(tr("Zone must contain at least 3 points!"));
        return;
    }
    HideCtrlPoints();
    // All packs were hidden just before, and the layout shows one fewer: when five points become
    // four, pack 4 stays hidden and its index is no longer below the count. The layout also
    // renumbers the points behind the gap.
    zone.Points.erase(zone.Points.begin() + CtrlPointPacks[packIndex]->PointIndex);
    LayOutCtrlPoints(EditedZone);
    view_.RedrawMap();
}

void TZoneMapEditing::ShowHelp(const QString &text) {
    HelpPanel->setText(text);
    // Installed at each showing, since the map control may not have been there earlier. Qt does
    // not double a filter that is already installed.
    if (QWidget *map = view_.MapControl())
        map->installEventFilter(helpWatch_);
    // Comes after the text is set, because the height follows from how the text wraps at the map's
    // width.
    FitHelpPanel();
    HelpPanel->show();
    HelpPanel->raise();
}

void TZoneMapEditing::HideHelp() { HelpPanel->hide(); }

// Over the top of the map, as wide as the map.
void TZoneMapEditing::FitHelpPanel() {
    const QRect area = view_.MapArea();
    HelpPanel->setGeometry(area.left(), area.top(), area.width(), HelpPanel->heightForWidth(area.width()));
}
