#pragma once

#include "platform/db/DbComponent.h"
#include "platform/db/DbQuery.h"
#include "workstation/core/DescriptionRecords.h"
#include "workstation/core/LocalCaches.h"
#include "workstation/core/ObjectRecord.h"
#include "workstation/core/RowsByObject.h"

#include <functional>

class DbConnection;
class DbTransaction;
class TCustomIniFile;

// The change counters of the object list and of the reactions, as the
// registration reports them and as the options keep them between starts.
struct TChangeCounters {
    int React = 0;
    int Obj = 0;
    bool operator==(const TChangeCounters &) const = default;
};

// The data module's lists: the object records with their sensors, commands
// and maintenance entries (each list one statement for all objects), the reactions and the drivers, loaded from the
// server or from the local caches, and written to the caches after each
// server load. Main thread only; the queries run in the data module's read
// transaction, and their failures go through its error event.
class TDataLists {
public:
    TDataLists(DbConnection *connection, DbTransaction *readTransaction, const DbComponent::ErrorEvent &onError);

    // Set after the registration.
    TCachePaths CachePaths;
    QString GroupsFile;     // the dispatcher's groups file, read for the overrides
    QString DispatcherName; // the object list is the one the server keeps for this name
    qint32 GroupId = 0;     // the drivers are those of this group
    float FuelSensitivity = 1.0f;

    // The map window's object map; nothing is loaded while it is null.
    TSMovePointSet *Objects = nullptr;
    // After every object-list load that succeeded.
    std::function<void()> OnObjectsLoaded;
    // A server load of the object list failed (the data module marks the link lost).
    std::function<void(const QString &reason)> OnLoadFailed;

    TReactionInfoMap ReactionMap;
    TDriverInfoMap DriverMap;
    TCacheTables Tables;
    bool LoadingObjects = false;

    // The object list with every object's sensors, commands and maintenance
    // entries from the server; writes the objects, sensors and commands
    // caches. replaceLocal: the server's names, label templates, descriptions
    // and types replace the groups file's. False when the load failed; then
    // no record has been removed.
    bool LoadObjects(bool replaceLocal);
    // The object list, sensors and commands from the caches; a missing or
    // damaged file falls back to LoadObjects(false). False when that failed.
    bool LoadObjectsFromCache();
    bool LoadReactions();
    // A missing or damaged file falls back to LoadReactions.
    bool LoadReactionsFromCache();
    // Always from the server; writes the drivers cache.
    bool LoadDrivers();
    void ClearDrivers() { DriverMap.clear(); }

    // The lists at start: everything from the server when the options ask
    // for it at every start, else each list from its cache while its change
    // counter is the stored one. Returns the counters the options keep: the
    // server's for every list that arrived, the stored one for a list whose
    // load failed, so that an outdated cache is never trusted later.
    TChangeCounters LoadAtStart(bool reloadAtEveryStart, TChangeCounters stored, TChangeCounters server);

private:
    struct TObjectRows {
        TRowsByObject Rows;
        bool Complete; // false: the statement failed part way
    };
    TObjectRows ReadAll(DbQuery &query, const QString &what);
    void MergeSensors(TSMovePoint &object, quint64 id, const TObjectRows &sensors);
    void SetCommands(TSMovePoint &object, quint64 id, const TObjectRows &commands, int &nextKey);
    void SetMaintenance(TSMovePoint &object, quint64 id, const TObjectRows &maintenance);
    void RemoveStaleObjects();
    void SaveObjectCaches();
    // False when the sensors or commands file is missing or damaged.
    bool FillObjectsFromCache(const TCustomIniFile &groups);
    bool LoadSensorNames();
    bool LoadCommandsFromCache();
    // Loads a cache file into a table; a damaged one is deleted. False when
    // the file is missing or damaged.
    bool ReadCache(TLocalTable &table, const QString &fileName);
    bool CachesInUse() const { return !CachePaths.IsEmpty(); }
    void Run(DbQuery &query);
    void EndRead(bool startedHere);

    DbTransaction *read_;
    DbQuery getObjList_;
    DbQuery getSensors_;
    DbQuery loadCommands_;
    DbQuery getTOList_;
    DbQuery getReactionsList_;
    DbQuery loadDrivers_;
};
