/*
 * Loads a receiver library at run time and turns the fixes it reports into updates of map object
 * 0. Switching on loads the library if needed, looks up its two entry points and opens the port;
 * switching off removes object 0 and unloads the library. Fixes come in on the library's thread
 * through a static function, which finds the binding through receiver and queues ApplyFix for the
 * binding's own thread. The generation number taken at that moment tells ApplyFix whether the
 * navigator was switched off or unloaded in between.
 */
#include "workstation/mainwindow/Navigator.h"

#include "platform/folders/DataFolders.h"
#include "platform/threads/WorkerThread.h"
#include "workstation/core/Messenger.h"
#include "workstation/core/ObjectTreeNodes.h"
#include "workstation/core/TimeConversion.h"
#include "workstation/core/WorkstationErrors.h"
#include "workstation/map/MapWindow2.h"

#include <QTreeWidget>
#include <algorithm>
#include <dlfcn.h>

namespace {

constexpr float KilometresPerKnot = 1.85185185185185f;
constexpr int MaxSatellites = 12;

// The binding whose port the library reads; the callback has no other way to it.
std::atomic<TNavigator *> receiver{nullptr};

} // namespace

void ApplyNavigatorFix(TSMovePoint &object, const TSendedData &fix) {
    object.LastTime = UTCToLocal(fix.time);
    object.X = fix.longitude;
    object.Y = fix.latitude;
    // The fix gives knots: 10 are stored as about 18.52 km/h.
    object.Speed = fix.speed * KilometresPerKnot;
    object.Course = fix.course;
    object.Satellites = std::min<int>(fix.satellites, MaxSatellites);
    object.NavValid = fix.valid;
}

TNavigator::TNavigator(TNavigatorParts parts, QObject *parent)
    : QObject(parent), LibraryFolder(ProgramFolder()), parts_(std::move(parts)) {}

TNavigator::~TNavigator() { UnloadNavigator(); }

void TNavigator::SetupNavigator(const TNavigatorOptions &options) {
    if (options.On)
        SwitchOn(options);
    else
        SwitchOff();
}

void TNavigator::SwitchOn(const TNavigatorOptions &options) {
    // A library left loaded by a failed attempt is used again rather than opened twice.
    if (!library_)
        LoadLibrary();
    if (!create_ || !destroy_) {
        create_ = reinterpret_cast<TCreateDLLFunction>(dlsym(library_, "_CreateDLL"));
        destroy_ = reinterpret_cast<TDestroyFunction>(dlsym(library_, "_Destroy"));
        if (!create_ || !destroy_)
            throw EWorkstationError(tr("Error in NMEA interface library"));
    }
    if (options.Port.isEmpty())
        throw EWorkstationError(tr("You have not selected any port for Navigator! The list of available ports is "
                                   "empty. \nPerhaps, the Navigator is not already connected to the computer."));
    // Set before the port opens, since the first fix may arrive on the reader thread before
    // create_ returns; with receiver still null it would be lost.
    receiver = this;
    bound_ = create_(&TNavigator::OnNavigatorFix, options.Port.toLocal8Bit().constData(), options.BitRate) == 0;
    if (!bound_)
        throw EWorkstationError(tr("The communication port of Navigator (") + options.Port +
                                tr(") is not available now!\nPerhaps he is busy with another program."));
    TIMapShowForm *map = parts_.MapWindow();
    if (map && !map->Objects.contains(0))
        parts_.RebuildObjectTree();
}

void TNavigator::LoadLibrary() {
    const QString path = LibraryFolder + u'/' + QLatin1String(LibraryFileName);
    library_ = dlopen(path.toLocal8Bit().constData(), RTLD_NOW | RTLD_LOCAL);
    if (library_)
        return;
    parts_.Messenger->ShowMessage(QString::fromLocal8Bit(dlerror()));
    throw EWorkstationError(tr("Could not load library NMEA Interface"));
}

void TNavigator::SwitchOff() {
    ++generation_;
    if (parts_.Tree) {
        for (QTreeWidgetItem *node : ObjectTreeNodes::ObjectNodes(*parts_.Tree))
            if (ObjectTreeNodes::NodeId(*node) == 0)
                delete node;
    }
    if (TIMapShowForm *map = parts_.MapWindow())
        map->Objects.erase(0);
    UnloadNavigator();
}

// The order matters: the reader thread has to be done before dlclose takes away the code it runs.
// The two function pointers lead into that library, so they are cleared and the next switch-on
// looks them up again.
void TNavigator::UnloadNavigator() {
    ++generation_;
    bound_ = false;
    if (!library_)
        return;
    // When it returns no callback runs and none follows.
    if (destroy_)
        destroy_();
    create_ = nullptr;
    destroy_ = nullptr;
    TNavigator *self = this;
    // Clears receiver only if it still names this binding, so another binding that has taken over
    // keeps getting its fixes.
    receiver.compare_exchange_strong(self, nullptr);
    dlclose(library_);
    library_ = nullptr;
}

void TNavigator::OnNavigatorFix(TSendedData fix) {
    TNavigator *navigator = receiver.load();
    if (!navigator)
        return;
    const quint64 generation = navigator->generation_.load();
    // Run by the binding's own thread, and dropped when the binding goes first.
    TWorkerThread::Queue([navigator, fix, generation] { navigator->ApplyFix(fix, generation); }, navigator);
}

void TNavigator::ApplyFix(const TSendedData &fix, quint64 generation) {
    // A fix tagged 4 is dropped once a switch-off has moved the number on to 6. Without this,
    // Objects[0] below would bring back the record SwitchOff had just erased.
    if (generation != generation_)
        return;
    TIMapShowForm *map = parts_.MapWindow();
    if (!map)
        return;
    ApplyNavigatorFix(map->Objects[0], fix);
    if (parts_.SelectedObjectId() == 0)
        parts_.RefreshSelectedState(0);
}
