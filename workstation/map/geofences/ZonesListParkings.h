#pragma once

#include "platform/datetime/DateTime.h"
#include "platform/http/HttpProxy.h"
#include "workstation/map/addresses/GeocoderRequests.h"
#include "workstation/map/parkings/ParkingImport.h"

#include <QObject>
#include <QPointer>

#include <functional>

class DbQuery;
class DbTransaction;
class QAction;
class QLabel;
class QProgressBar;
class QPushButton;
class QTreeWidget;
class QWidget;
class TImportCPForm;
class TZoneStore;

// What an import reads of the map window.
struct TParkingSources {
    const TSMovePointSet *Objects = nullptr;
    std::function<bool()> UseHeight;
    std::function<TGeocoderSettings()> Geocoder;
    std::function<THttpProxyOptions()> Proxy;
};

// The zones list's parts that an import works with.
struct TParkingListParts {
    QWidget *Window;   // closed after the import when a close came meanwhile
    QAction *Action;   // off while an import runs
    QWidget *Panel;    // the progress, centred over List, with the Stop added
    QLabel *Label;
    QProgressBar *Bar;
    QTreeWidget *List; // its rows number the new zones on
};

// The zones list's "Create a geozones from the list of parkings": the import
// dialog with the remembered settings, the list's progress panel with its
// Stop, and the circle zones added to the geofence store. One import at a
// time; the window closes only after the hour being loaded.
class TZonesParkingImport : public QObject {
    Q_OBJECT

public:
    TZonesParkingImport(const TParkingListParts &list, TZoneStore &store, TParkingSources sources);

    // Zones were added: the list shows them.
    std::function<void()> OnZonesAdded;
    std::function<void(const QString &message)> OnError;

    // Where the tracks come from; the action is offered once it is set.
    void SetTrackSource(const QTreeWidget &objectTree, DbQuery &trackQuery, DbTransaction &readTransaction,
                        const QString &cacheRoot);

    TParkingImportSettings Settings;
    TParkingRows ResultList; // the last import's parkings
    QPushButton *StopButton;
    // Seams for tests.
    std::function<bool(TImportCPForm &)> RunDialog;
    std::function<TDateTime()> NowUtc = NowUTC;

    void Execute();
    bool Running() const { return running_; }
    // Ends a running import after its current hour, adding nothing.
    void RequestStop() { stopRequested_ = true; }
    // A close of the list while importing: the import stops and the list closes after it.
    void CloseWhenDone();

private:
    // What the dialog chose beyond the remembered settings.
    struct TParkingChoice {
        int MergeRadius = 50;
        bool FindAddresses = false;
    };
    bool AskSettings(TParkingChoice &choice);
    bool Import(const TParkingChoice &choice, class TSwinHttp &client, const QPointer<QWidget> &alive);
    void ShowProgress(int maximum, const QString &label);
    void Finish();

    const TParkingListParts list_;
    TZoneStore &store_;
    const TParkingSources sources_;
    const QTreeWidget *objectTree_ = nullptr;
    DbQuery *trackQuery_ = nullptr;
    DbTransaction *readTransaction_ = nullptr;
    QString cacheRoot_;
    bool running_ = false;
    bool stopRequested_ = false;
    bool closeWhenDone_ = false;
};
