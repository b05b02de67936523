#pragma once

#include "workstation/map/geofences/ZoneStore.h"
#include "workstation/map/geometry/Zones.h"
#include "workstation/map/geofences/ZonesListColumns.h"
#include "workstation/map/geofences/ZonesListParkings.h"

#include <QWidget>
#include <functional>
#include <vector>

class QAction;
class QFileDialog;
class QLabel;
class QLineEdit;
class QMenu;
class QProgressBar;
class QPushButton;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;
class TMessenger;
class TZoneMapEditing;
class TZoneMapView;

// What the zones list reaches of the map window: the geofence store, the
// zone editor, the view (centring, redraws), its boxes and what a parking
// import reads.
struct TZonesListLinks {
    TZoneStore &Store;
    TZoneMapEditing &Editing;
    TZoneMapView &View;
    TMessenger *Messenger;
    TParkingSources Parkings;
};

// "Zones list": the dispatcher's geofences. It keeps no zones of its own:
// every action reads and changes the map window's geofence store and the list
// mirrors it (a row's data is its zone number). The main window owns one at
// a time and writes the zone map to DefaultListPath when it closes (a damaged
// list only once the zones changed). A tool window on top of the main window;
// freed when closed.
class TZonesListForm : public QWidget, public TZonesListColumns {
    Q_OBJECT

public:
    TZonesListForm(QWidget *owner, const QString &zonesFolder, const TZonesListLinks &links);
    ~TZonesListForm() override;

    const QString ZonesFolder;     // the first folder of the file dialogs
    const QString DefaultListPath; // ZonesFolder/default.zltd
    // After the zone map changed.
    std::function<void(QObject *sender)> OnListChanged;
    // The close event; the window is freed after it.
    std::function<void(TZonesListForm &form)> OnClose;
    // Where the window's boxes go; the map window's unless set.
    TMessenger *Messenger;

    // ---- components
    QWidget *sPanel1;
    QLineEdit *SearchEdit;
    QPushButton *SearchButton;
    QToolBar *ToolBar1;
    QToolButton *ToolButton7; // drops DropPopupMenu
    QToolButton *ToolButton2; // drops DelPopupMenu
    QTreeWidget *ZonesList;
    QWidget *sPanel2; // the parking import's progress, hidden, centred over the list
    QLabel *sLabel1;
    QProgressBar *sProgressBar1;
    QMenu *DropPopupMenu;
    QMenu *DelPopupMenu;
    QMenu *PopupMenu1;
    QFileDialog *OpenDialog1;
    QFileDialog *SaveDialog1;
    QTimer *ShowForceTimer;
    QAction *AddCircleZone;  // bound to the map's add-zone actions
    QAction *AddPolygonZone;
    QAction *ActionImportParking;
    QAction *ActionAddFromFile;
    QAction *ActionDelZone;
    QAction *ActionClearList;
    QAction *ActionEditZone;
    QAction *ActionLoadFromFile;
    QAction *ActionSaveToFile;
    QAction *ActionApply;
    QAction *ActionShowOnMap;
    // The parking import behind ActionImportParking (ZonesListParkings).
    TZonesParkingImport *Parkings;

    // Rows for the zone map in ascending zone number; with a search text only
    // the zones whose name or address holds it (case counts).
    void FillZonesList();
    // Zones.end() when no row is selected or its zone is gone.
    TZonesList::iterator SelectedZone();
    void NotifyZonesChanged();
    // "Delete all of the geofences?"; true for Yes.
    bool ConfirmDeleteAll();
    void RenumberRows();
    // The map follows the selection 300 ms after its last change.
    void StartShowTimer();

    // ---- files (ZonesListFiles.cpp)
    // Writes the whole zone map; throws EZoneFileError, the old file then stays.
    void SaveZoneList(const QString &path);
    // Reads a file into the zone map: with ask, only after "Yes"; with clear,
    // in place of the zones (emptied only once the file was read whole). The
    // zone map is then written to the default list, unless the default list
    // itself was just read in place of the zones. A file that cannot be read
    // is shown and changes nothing. False when nothing was read.
    bool LoadZoneList(const QString &path, bool clear, bool ask);
    // The dispatcher's list (DefaultListPath) in place of the zones; a
    // damaged one gives the zones before its damage, says so and stays as it
    // is until the zones change.
    void LoadDispatcherList();
    // Writes the zone map to DefaultListPath unless that list was damaged and
    // the zones have not changed since; throws EZoneFileError, the old file then stays.
    void SaveDispatcherList();
    bool LoadCplFile(const QString &path, bool clear, bool ask);
    bool LoadChpFile(const QString &path, bool clear, bool ask);

    // ---- actions
    void ActionDelZoneExecute();
    void ActionClearListExecute();
    void ActionApplyExecute();
    void ActionShowOnMapExecute();
    // The selected zone in the properties dialog; on OK stored into it and its row.
    void ActionEditZoneExecute();
    void ActionLoadFromFileExecute();
    void ActionAddFromFileExecute();
    void ActionSaveToFileExecute();
    void ActionImportParkingExecute();

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    // Runs a file dialog; false when it was cancelled.
    virtual bool RunDialog(QFileDialog &dialog);
    // Shows the zone properties dialog modally; true for OK.
    virtual bool RunZoneDialog(class TZonePropForm &dialog);

private:
    using TReader = TZoneStore::TReader;
    void BuildActions();
    void BuildLayout();
    void BuildDialogs();
    void Retranslate();
    static QString TypeText(quint32 type);
    void ZonesListSelectItem();
    void ShowForceTimerTimer();
    bool LoadZones(const QString &path, bool clear, bool ask, TReader read);
    // Opens a file chosen in OpenDialog1 as the kind its filter names.
    void LoadChosenFile(bool clear, bool ask);
    void SaveDefaultList();

    TZoneStore &store_;
    TZoneMapEditing &editing_;
    TZoneMapView &view_;
};
