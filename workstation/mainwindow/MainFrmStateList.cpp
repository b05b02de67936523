// The main window's state list, the tree's state icons and the folding of
// the left panels.

#include "workstation/mainwindow/DispMainForm.h"

#include "platform/theme/Theme.h"
#include "workstation/core/Colors.h"
#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/core/ObjectTypes.h"
#include "workstation/mainwindow/objecttree/NodeStateImage.h"
#include "workstation/mainwindow/PanelFolding.h"
#include "workstation/mainwindow/statelist/StateListView.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/paths/PathsList.h"
#include "workstation/paths/SimulatorMap.h"

#include <QSplitter>
#include <QTableWidget>
#include <QTreeWidget>

// Folding exists only from here on, and both panel click handlers go straight to it, so this has
// to run before the first click.
void TMainFrm::CreateStateList() {
    StateListView::Setup(*StateList);
    TPanelFolding::TPanel objects{MobilePanel, sPanel3, StateList->parentWidget()};
    TPanelFolding::TPanel trips{TripsPanel, sPanel2, PathsList};
    Folding = new TPanelFolding(*qobject_cast<QSplitter *>(MobilePanel->parentWidget()), objects, trips, this);
}

TStateSources TMainFrm::StateSources() {
    TStateSources sources;
    sources.Colours = StateListView::ListColours(*StateList);
    sources.Colours.EditBackground = FromQColor(theme_->GetActiveEditColor());
    sources.Colours.EditText = FromQColor(theme_->GetActiveEditFontColor());
    sources.Now = Now();
    sources.TypeName = [](int type) { return ObjectTypes::ObjectTypeName(type); };
    sources.FindDriver = [this](const TSMovePoint &object) { return FindDriverOfObject(object); };
    sources.FillSensorStateText = [this](TSensorInfo &sensor) { FillSensorStateText(sensor); };
    sources.AddressText = [this](double x, double y) {
        if (!MapWindow)
            return QString();
        // The first point asked for is kept until its text arrives. Asked at (30.1, 50.2) and
        // refreshed at (30.3, 50.2), a moving object still asks for 30.1 instead of starting over
        // at each refresh. Once the text comes the point is dropped, and the next refresh asks for
        // the current position.
        if (!addressAsked_)
            addressAsked_ = std::pair<double, double>(x, y);
        // x is the longitude and y the latitude, while AddressTextNow is given the latitude first.
        const auto [lon, lat] = *addressAsked_;
        const std::optional<QString> text = MapWindow->AddressTextNow(QStringLiteral("%ADDR%"), true, lat, lon);
        if (text)
            addressAsked_.reset();
        return text.value_or(QString());
    };
    return sources;
}

void TMainFrm::ShowObjectState(TSMovePoint *object, quint64 id) {
    if (!object) {
        StateListView::Fill(*StateList, {});
        return;
    }
    // A point still waiting belongs to the object shown before; kept, it would put that object's
    // address in this one's rows.
    if (id != addressObject_) {
        addressObject_ = id;
        addressAsked_.reset();
    }
    const TObjectState state = StateRows::ForObject(*object, id, StateSources());
    // The icon comes from the same state as the rows, so tree and list agree. An object not yet
    // tied to a node gets its rows only.
    if (object->TreeNode)
        ObjectTreeNodes::SetStateImage(*object->TreeNode, state.NodeImage);
    StateListView::Fill(*StateList, state.Rows);
}

void TMainFrm::RefreshSelectedState(quint64 id) {
    if (!MapWindow)
        return;
    const auto found = MapWindow->Objects.find(id);
    // An id no longer on the map leaves the list as it was rather than clearing it.
    if (found != MapWindow->Objects.end())
        ShowObjectState(&found->second, id);
}

void TMainFrm::RefreshSelectedState() { RefreshSelectedState(SelectedId()); }

void TMainFrm::ShowGroupSummary(QTreeWidgetItem *group) {
    if (group)
        StateListView::Fill(*StateList, StateRows::ForGroup(group->text(0), group->childCount(),
                                                            StateListView::ListColours(*StateList)));
}

// Besides setting the icons, this ties each record found to its tree node, which ShowObjectState
// needs to reach the icon. A node without a record keeps the icon it has.
void TMainFrm::UpdateStateIcons(bool lock) {
    if (!MapWindow)
        return;
    // The earlier setting is put back, not simply true, so a caller that had already stopped
    // updates keeps them stopped.
    const bool updates = ObjectsTree->updatesEnabled();
    if (lock)
        ObjectsTree->setUpdatesEnabled(false);
    const TDateTime now = Now();
    for (QTreeWidgetItem *node : ObjectTreeNodes::ObjectNodes(*ObjectsTree)) {
        const auto found = MapWindow->Objects.find(ObjectTreeNodes::NodeId(*node));
        if (found == MapWindow->Objects.end())
            continue;
        TSMovePoint &object = found->second;
        object.TreeNode = node;
        ObjectTreeNodes::SetStateImage(*node, NodeStateImage::ForObject(object, object.ShowOnMap, now));
    }
    if (lock)
        ObjectsTree->setUpdatesEnabled(updates);
}

void TMainFrm::sPanel2Click() { Folding->sPanel2Click(); }

void TMainFrm::sPanel3Click() { Folding->sPanel3Click(); }

void TMainFrm::HidePlaybackMarker() { SimulatorMap::ShowMarker(MapWindow, false); }
