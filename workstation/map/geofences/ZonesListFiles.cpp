// The zones list's files: loading into and saving the map window's zone map.
#include "workstation/map/geofences/ZonesListUnit.h"

#include "workstation/core/Messenger.h"
#include "workstation/map/geofences/ZoneFiles.h"
#include "workstation/map/geofences/ZoneStore.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

namespace {

// The wait cursor while it lives.
class TWaitCursor {
public:
    // Override cursors form a stack, so each one set needs exactly one restore. The destructor
    // gives it on exceptions too, and a copy would restore twice.
    TWaitCursor() { QApplication::setOverrideCursor(Qt::WaitCursor); }
    ~TWaitCursor() { QApplication::restoreOverrideCursor(); }
    TWaitCursor(const TWaitCursor &) = delete;
    TWaitCursor &operator=(const TWaitCursor &) = delete;
};

// Compares absolute paths, so a relative and a full path to one file match; symbolic links are not
// followed.
bool SameFile(const QString &a, const QString &b) {
    return QFileInfo(a).absoluteFilePath() == QFileInfo(b).absoluteFilePath();
}

} // namespace

// Writes straight through the store, without the check for a held file, and lets EZoneFileError
// reach the caller.
void TZonesListForm::SaveZoneList(const QString &path) { store_.Save(path); }

bool TZonesListForm::LoadZoneList(const QString &path, bool clear, bool ask) {
    return LoadZones(path, clear, ask, ZoneFiles::ReadZoneList);
}

bool TZonesListForm::LoadCplFile(const QString &path, bool clear, bool ask) {
    return LoadZones(path, clear, ask, ZoneFiles::ReadCplFile);
}

bool TZonesListForm::LoadChpFile(const QString &path, bool clear, bool ask) {
    return LoadZones(path, clear, ask, ZoneFiles::ReadChpFile);
}

// The common path of the three loaders, which differ only in their reader. False means that the
// user declined or the file could not be read, and the list and its listeners are then left alone.
// The default list is not written back when it has just replaced all the zones; adding it to the
// present ones does save.
bool TZonesListForm::LoadZones(const QString &path, bool clear, bool ask, TReader read) {
    if (ask && !ConfirmDeleteAll())
        return false;
    try {
        // Lives inside the try block, so the normal cursor is back before the handler shows its
        // message.
        TWaitCursor wait;
        store_.Load(path, read, clear);
    } catch (const EZoneFileError &error) {
        Messenger->ShowError(error.Message());
        return false;
    }
    FillZonesList();
    NotifyZonesChanged();
    // The dispatcher's list follows at once, so that nothing loaded is lost
    // before the window closes.
    if (!(clear && SameFile(path, DefaultListPath)))
        SaveDefaultList();
    return true;
}

void TZonesListForm::LoadDispatcherList() {
    QString damage;
    {
        // The inner block ends the wait cursor before the list is filled and any damage is shown.
        TWaitCursor wait;
        damage = store_.LoadDispatcherList(DefaultListPath);
    }
    FillZonesList();
    NotifyZonesChanged();
    if (!damage.isEmpty())
        Messenger->ShowError(damage + QStringLiteral("\n\n") +
                             tr("Only the zones before the damage are listed. The file stays as it is until the "
                                "zones are changed; a change writes the listed zones in its place."));
}

// The result is dropped, since leaving a held file alone is no error. A failed write still throws;
// SaveDefaultList is the variant that reports it.
void TZonesListForm::SaveDispatcherList() { store_.SaveUnlessHeld(DefaultListPath); }

void TZonesListForm::SaveDefaultList() {
    try {
        SaveDispatcherList();
    } catch (const EZoneFileError &error) {
        Messenger->ShowError(error.Message());
    }
}

bool TZonesListForm::RunDialog(QFileDialog &dialog) {
    // Callers take the first selected file, so an accepted dialog with no file counts as
    // cancelled.
    return dialog.exec() == QDialog::Accepted && !dialog.selectedFiles().isEmpty();
}

void TZonesListForm::LoadChosenFile(bool clear, bool ask) {
    if (!RunDialog(*OpenDialog1))
        return;
    const QString path = OpenDialog1->selectedFiles().constFirst();
    // The position of the chosen filter picks the reader, so this switch must follow the order of
    // the dialog's filters. The first filter, or one not found (-1), reads a zone list.
    switch (OpenDialog1->nameFilters().indexOf(OpenDialog1->selectedNameFilter())) {
    case 1: LoadCplFile(path, clear, ask); break;
    case 2: LoadChpFile(path, clear, ask); break;
    default: LoadZoneList(path, clear, ask); break;
    }
}

// Replaces the zones and therefore asks first; adding below removes nothing and does not ask.
void TZonesListForm::ActionLoadFromFileExecute() { LoadChosenFile(true, true); }

void TZonesListForm::ActionAddFromFileExecute() { LoadChosenFile(false, false); }

void TZonesListForm::ActionSaveToFileExecute() {
    if (!RunDialog(*SaveDialog1))
        return;
    try {
        SaveZoneList(SaveDialog1->selectedFiles().constFirst());
    } catch (const EZoneFileError &error) {
        Messenger->ShowError(error.Message());
    }
}
