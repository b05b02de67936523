#pragma once

#include "platform/datetime/DateTime.h"
#include "workstation/map/ParkingImport.h"

#include <QObject>
#include <QPointer>

#include <functional>

class DbQuery;
class DbTransaction;
class QPushButton;
class QTreeWidget;
class TImportCPForm;
class TZonesListForm;

// The zones list's "Create a geozones from the list of parkings": the import
// dialog with the remembered settings, the progress panel sPanel2 with its
// Stop, and the circle zones added to the map window's zones. One import at a
// time; the window closes only after the hour being loaded.
class TZonesParkingImport : public QObject {
    Q_OBJECT

public:
    explicit TZonesParkingImport(TZonesListForm &list);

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
    bool Import(const TParkingChoice &choice, class TSwinHttp &client, const QPointer<TZonesListForm> &alive);
    void ShowProgress(int maximum, const QString &label);
    void Finish();

    TZonesListForm &list_;
    const QTreeWidget *objectTree_ = nullptr;
    DbQuery *trackQuery_ = nullptr;
    DbTransaction *readTransaction_ = nullptr;
    QString cacheRoot_;
    bool running_ = false;
    bool stopRequested_ = false;
    bool closeWhenDone_ = false;
};
