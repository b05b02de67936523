/*
 * Exports object positions and recorded trips as KML files and opens them in the program
 * registered for them. The toggle button remembers a tree node, writes its files once and opens
 * the link file; RefreshObjectsKml later rewrites only the positions for as long as the button
 * stays down. Trips take a separate path, through an action that follows the selection in the
 * request list.
 */
#include "workstation/mainwindow/DispMainForm.h"

#include "platform/folders/DataFolders.h"
#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/mainwindow/ShellOpener.h"
#include "workstation/map/MapWindow2.h"
#include "workstation/paths/ObjectsKml.h"
#include "workstation/paths/PathsList.h"

#include <QAction>
#include <QDir>
#include <QLabel>
#include <QToolBar>
#include <QToolButton>
#include <QTreeWidget>

namespace {

// Any mode other than 0 writes the link file, but only this one also opens it.
constexpr int GoogleEarthPicture = 27;

} // namespace

// The button, the object tree and the path list must exist before this runs. The last call sets
// the action's first enabled state, as no selection change has happened yet.
void TMainFrm::CreateGoogleEarth() {
    ShowInButton->setCheckable(true);
    connect(ShowInButton, &QToolButton::clicked, this, [this] { ShowInButtonClick(); });
    ActionShowInGoogle = new QAction(this);
    ActionShowInGoogle->setObjectName(QStringLiteral("ActionShowInGoogle"));
    connect(ActionShowInGoogle, &QAction::triggered, this, [this] { ActionShowInGoogleExecute(); });
    PathsList->TripsToolBar->addAction(ActionShowInGoogle);
    connect(PathsList->RequestListView, &QTreeWidget::itemSelectionChanged, this,
            [this] { ActionShowInGoogleUpdate(); });
    RetranslateGoogleEarth();
    ActionShowInGoogleUpdate();
}

void TMainFrm::RetranslateGoogleEarth() {
    // Allows a call before CreateGoogleEarth has made the action.
    if (!ActionShowInGoogle)
        return;
    ActionShowInGoogle->setText(tr("Show in Google Earth"));
    ActionShowInGoogle->setToolTip(tr("Show in Google Earth"));
    ShowInButton->setToolTip(tr("Show position in Google Earth"));
}

void TMainFrm::ShowInButtonClick() {
    // The click has already switched the button, so unchecked means the user has just ended the
    // export.
    if (!ShowInButton->isChecked()) {
        kmlNode_.reset();
        return;
    }
    const QTreeWidgetItem *node = ObjectsTree->currentItem();
    if (!node)
        return;
    // Kind and id are kept instead of the item pointer, which would dangle once the tree deletes
    // its items.
    kmlNode_ = TKmlNode{ObjectTreeNodes::Kind(*node), ObjectTreeNodes::NodeId(*node)};
    ExportObjectsToKML(node, GoogleEarthPicture);
}

// Finds the remembered node in the tree as it is now, or null when it has gone. Objects are sought
// among the object nodes, any other kind only at the top level.
const QTreeWidgetItem *TMainFrm::KmlNode() const {
    if (!kmlNode_)
        return nullptr;
    if (kmlNode_->Kind == ObjectTreeNodes::TNodeKind::Object) {
        for (const QTreeWidgetItem *node : ObjectTreeNodes::ObjectNodes(*ObjectsTree))
            if (ObjectTreeNodes::NodeId(*node) == kmlNode_->Id)
                return node;
        return nullptr;
    }
    for (int i = 0; i < ObjectsTree->topLevelItemCount(); ++i)
        if (ObjectTreeNodes::NodeId(*ObjectsTree->topLevelItem(i)) == kmlNode_->Id)
            return ObjectsTree->topLevelItem(i);
    return nullptr;
}

void TMainFrm::RefreshObjectsKml() {
    if (!ShowInButton->isChecked() || !kmlNode_)
        return;
    const QTreeWidgetItem *node = KmlNode();
    if (!node) {
        // Releases the button when its node has gone. setChecked does not emit clicked, so the
        // handler does not run and the node is cleared here.
        ShowInButton->setChecked(false);
        kmlNode_.reset();
        return;
    }
    // Mode 0 updates the position document alone, so the periodic refresh does not open the viewer
    // again.
    ExportObjectsToKML(node, 0);
}

// Writes "<stem>.kml" with the positions and, for a nonzero mode, "<stem>_gr.kml", which links to
// it. Does nothing without a node, a map window or a usable file stem.
void TMainFrm::ExportObjectsToKML(const QTreeWidgetItem *node, int mode) {
    if (!node || !MapWindow)
        return;
    const QString stem = ObjectsKml::CoordFileStem(DispatcherName->text(), node->text(0));
    if (stem.isEmpty())
        return;
    const QDir folder(UserFolder + QStringLiteral("/Coord"));
    const QString document = folder.absoluteFilePath(stem + QStringLiteral(".kml"));
    if (mode != 0) {
        const QString link = folder.absoluteFilePath(stem + QStringLiteral("_gr.kml"));
        if (ObjectsKml::WriteKmlFile(link, ObjectsKml::NetworkLinkText(node->text(0), document)) &&
            mode == GoogleEarthPicture)
            ShellOpener()(QUrl::fromLocalFile(link));
    }
    QList<const QTreeWidgetItem *> objects;
    // An object node is exported alone; any other node contributes its direct children.
    if (ObjectTreeNodes::Kind(*node) == ObjectTreeNodes::TNodeKind::Object)
        objects << node;
    else
        for (int i = 0; i < node->childCount(); ++i)
            objects << node->child(i);
    QList<ObjectsKml::TPlacemark> placemarks;
    for (const QTreeWidgetItem *object : objects) {
        const auto found = MapWindow->Objects.find(ObjectTreeNodes::NodeId(*object));
        // Objects that the map does not hold have no position to write and are left out.
        if (found != MapWindow->Objects.end())
            placemarks << ObjectsKml::TPlacemark{object->text(0), found->second.Description, found->second.X,
                                                 found->second.Y};
    }
    const QString icon = QDir(ProgramFolder()).absoluteFilePath(QStringLiteral("Export/car.bmp"));
    ObjectsKml::WriteKmlFile(document, ObjectsKml::DocumentText(node->text(0), icon, placemarks));
}

// Saves the selected trip over the same report file each time, and opens it only if the save
// succeeded.
void TMainFrm::ActionShowInGoogleExecute() {
    quint32 pathId = 0;
    const QTreeWidgetItem *row = PathsList->RequestListView->currentItem();
    if (!MapWindow || !row || !PathsList->SelectedPathId(pathId))
        return;
    const QString file = UserFolder + QStringLiteral("/QuorvReports/TReport.kml");
    QDir().mkpath(UserFolder + QStringLiteral("/QuorvReports"));
    // Columns 1 and 2 of the row become a suffix: "8:00" and "9:30" give " (8:00-9:30)".
    const QString period = QStringLiteral(" (") + row->text(1) + u'-' + row->text(2) + u')';
    if (MapWindow->SaveTrackAsKML(file, row->text(0), pathId, period))
        ShellOpener()(QUrl::fromLocalFile(file));
}

void TMainFrm::ActionShowInGoogleUpdate() {
    quint32 pathId = 0;
    // The id itself is not used; only whether a path is selected decides if the action is enabled.
    if (ActionShowInGoogle)
        ActionShowInGoogle->setEnabled(PathsList && PathsList->SelectedPathId(pathId));
}
