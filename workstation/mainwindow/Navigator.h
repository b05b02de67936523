#pragma once

#include "gpsfeed/GpsFeed.h"

#include <QObject>
#include <QString>
#include <atomic>
#include <functional>

class QTreeWidget;
class TIMapShowForm;
class TMessenger;
struct TSMovePoint;

// What the navigator option asks for.
struct TNavigatorOptions {
    bool On = false;
    QString Port; // the chosen serial port; empty for none
    int BitRate = 9600;
};

// What the binding works with in the main window.
struct TNavigatorParts {
    TMessenger *Messenger = nullptr;
    QTreeWidget *Tree = nullptr;
    std::function<TIMapShowForm *()> MapWindow;
    std::function<quint64()> SelectedObjectId;
    std::function<void(quint64 id)> RefreshSelectedState;
    std::function<void()> RebuildObjectTree;
};

// A fix as the live record of object 0 takes it.
void ApplyNavigatorFix(TSMovePoint &object, const TSendedData &fix);

// The GPS receiver as object 0 ("*Navigator"): the receiver library
// libgpsfeed.so, loaded from the program's own folder while the option is on,
// opens the chosen port and calls back with fixes on its reader thread; each
// fix is handed to the main thread before it touches the record. The
// binding lives on the main thread, a child of the main window.
class TNavigator : public QObject {
    Q_OBJECT

public:
    static constexpr const char *LibraryFileName = "libgpsfeed.so";

    explicit TNavigator(TNavigatorParts parts, QObject *parent = nullptr);
    ~TNavigator() override;

    // The folder the library is loaded from; the program's own by default.
    QString LibraryFolder;

    // Binds or releases the receiver; a failure throws EWorkstationError
    // with the text to show (a library that loaded stays loaded).
    void SetupNavigator(const TNavigatorOptions &options);
    void UnloadNavigator();
    // The port is open and fixes arrive.
    bool Bound() const { return bound_; }
    bool LibraryLoaded() const { return library_ != nullptr; }
    TNavigatorParts &Parts() { return parts_; }

    // The library's fix callback; runs on its reader thread.
    static void OnNavigatorFix(TSendedData fix);

private:
    void SwitchOn(const TNavigatorOptions &options);
    void SwitchOff();
    void LoadLibrary();
    void ApplyFix(const TSendedData &fix, quint64 generation);

    TNavigatorParts parts_;
    void *library_ = nullptr;
    TCreateDLLFunction create_ = nullptr;
    TDestroyFunction destroy_ = nullptr;
    bool bound_ = false;
    // Moves on whenever the navigator is switched off or unloaded, so that a
    // fix handed over before is dropped.
    std::atomic<quint64> generation_{0};
};
