// The main window's side of the local layers: the editor window and the
// reload of the map after every change made in it.
#include "workstation/mainwindow/DispMainForm.h"

#include "workstation/map/locallayers/LocalMapListEdit.h"
#include "workstation/map/MapWindow2.h"

#include <QApplication>
#include <QMenu>

void TMainFrm::CreateLocalMapsAction() {
    ActionLocalMaps = MapMenuN42->addAction(QString());
    ActionLocalMaps->setObjectName(QStringLiteral("ActionLocalMaps"));
    connect(ActionLocalMaps, &QAction::triggered, this, &TMainFrm::ActionLocalMapsExecute);
}

void TMainFrm::RetranslateLocalMaps() {
    ActionLocalMaps->setText(tr("Local layers editor"));
    ActionLocalMaps->setToolTip(tr("Local maps editor"));
}

// The editor is made on first use and kept as a child of the window. Each opening sets its links
// again and rereads the file.
void TMainFrm::ActionLocalMapsExecute() {
    if (!LocalMapEdit)
        LocalMapEdit = new TLocalMapEdit(this);
    LocalMapEdit->Messenger = &messenger_;
    LocalMapEdit->FileName = TIMapShowForm::LocalLayersPath();
    LocalMapEdit->LoadFromFile(LocalMapEdit->FileName);
    LocalMapEdit->OnLayersChanged = [this] { LocalMapsChanged(); };
    LocalMapEdit->MapWindow = MapWindow;
    LocalMapEdit->show();
    LocalMapEdit->raise();
}

void TMainFrm::LocalMapsChanged() {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // The destructor restores the cursor on the early return, at the normal end and when an
    // exception passes through.
    struct TRestore {
        ~TRestore() { QApplication::restoreOverrideCursor(); }
    } restore;
    update();
    // Saving comes first because the map loads its layers from that file. If it fails, the map
    // keeps what it shows. The save is tried even without a map window.
    if (!LocalMapEdit->SaveToFile(LocalMapEdit->FileName) || !MapWindow)
        return;
    MapWindow->LoadLocalLayers(LocalMapEdit->FileName);
    MapWindow->RedrawMap();
}
